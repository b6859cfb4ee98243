// The Internet Explorer manual proxy as the fallback transfer (CurlDownload) uses it.
#pragma once

#include <string>

namespace orva {

// Refreshes the process-wide proxy text for curl from the default connection's settings: the
// proxy server string when "ProxyEnable" (HKCU Internet Settings) is not 0, else empty.
// Logs "Proxy: %s" when the text is not empty.
void ReadIeProxyForCurl();

// The process-wide proxy text for curl (a copy; safe from any thread).
std::string CurlProxyText();
void SetCurlProxyText(const std::string& text);

// The proxy curl uses for `url`: the entry after "http=" (http:// URLs) or "https="
// (https:// URLs) up to the next ";"; a text without "=" is used whole; otherwise none.
std::string CurlProxyForUrl(const std::string& proxyText, const std::string& url);

}  // namespace orva
