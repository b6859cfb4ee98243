/*
 * Builds a transfer's RequestHeader: MakeRequestHeader fills url, target and range start, then
 * runs DetectProxy and hands its result to ApplyDetectedProxy.
 */
#include "net/request_header.h"

#include <cstdlib>

#include "net/proxy_detection.h"
#include "base/text_utils.h"

namespace orva {

const wchar_t* VerbText(int verb) {
    switch (verb) {
        case 1:
        case 2:
            return L"POST";
        case 3:
            return L"DELETE";
        default:
            return L"GET";
    }
}

void ApplyDetectedProxy(int kind, const std::string& proxyText, RequestHeader& header) {
    header.proxyHost.clear();
    header.proxyPort = 80;
    // Both fields are reset first, so a SOCKS proxy, no proxy or an automatic "no proxy" leaves
    // the header without one; "p:8080" gives host p and port 8080, and "p" keeps port 80.
    if (kind != kProxyHttp || proxyText.empty()) return;
    const std::wstring text = Utf8ToWide(proxyText);
    const size_t colon = text.find(L':');
    if (colon == std::wstring::npos) {
        header.proxyHost = text;
        return;
    }
    header.proxyHost = text.substr(0, colon);
    header.proxyPort = static_cast<int>(std::wcstol(text.c_str() + colon + 1, nullptr, 10));
}

RequestHeader MakeRequestHeader(const DownloadTarget& target, const std::wstring& url) {
    RequestHeader header;
    header.target = target;
    header.url = url;
    header.rangeStart = target.resumeOffset;
    std::string proxy;
    const int kind = DetectProxy(proxy);
    ApplyDetectedProxy(kind, proxy, header);
    return header;
}

}  // namespace orva
