// The proxy the WinHTTP-based look-ups find for the transfer engine and for WebAPIHelper.
#pragma once

#include <string>

namespace orva {

enum ProxyKind : int {
    kProxyAutoNone = -1,  // automatic configuration ran and found no proxy
    kProxyNone = 0,
    kProxyHttp = 1,
    kProxySocks = 4,
};

// Looks at the current user's Internet Explorer settings (automatic configuration first, then
// the manual proxy) and returns the kind; proxyText gets "host:port" as Windows stores it, at
// most 255 characters. Every failure is silent and means no proxy.
int DetectProxy(std::string& proxyText);

// The manual-proxy rule of DetectProxy: a per-scheme list ("http=a:1;https=b:2;socks=c:3")
// gives its https entry, else its http entry, else its socks entry (kind 4); any other text is
// taken whole. Returns the kind (1 or 4).
int PickManualProxy(const std::string& setting, std::string& proxyText);

// Sets on a WinHTTP session the proxy that the Internet Explorer settings give for `url`
// (manual proxy, replaced by the result of the configuration script, replaced by the result
// of automatic detection). Nothing is set when no proxy is found.
void ApplyIeProxyToSession(void* session, const std::wstring& url);

}  // namespace orva
