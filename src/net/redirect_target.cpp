/*
 * Splits and resolves URLs for the engine's redirect hops with WinINet. IsFollowedRedirect picks
 * the statuses and VerbAfterRedirect the next verb. ResolveRedirect joins a Location with the
 * current address and accepts the result only when SplitUrl finds an http or https host in it.
 */
#include "net/redirect_target.h"

#include <wininet.h>

#include <vector>


namespace orva {

bool SplitUrl(const std::wstring& url, UrlParts& parts) {
    parts = UrlParts();
    // Each buffer has room for the whole URL, so no part can outgrow its buffer; the lengths
    // passed in are capacities and come back as the copied lengths.
    const DWORD capacity = static_cast<DWORD>(url.size() + 8);
    std::vector<wchar_t> hostBuffer(capacity), pathBuffer(capacity), extraBuffer(capacity);
    URL_COMPONENTSW pieces = {};
    pieces.dwStructSize = sizeof(pieces);
    pieces.lpszHostName = hostBuffer.data();
    pieces.dwHostNameLength = capacity;
    pieces.lpszUrlPath = pathBuffer.data();
    pieces.dwUrlPathLength = capacity;
    pieces.lpszExtraInfo = extraBuffer.data();
    pieces.dwExtraInfoLength = capacity;
    bool cracked = ::InternetCrackUrlW(url.c_str(), 0, 0, &pieces) != FALSE;
    if (cracked) {
        parts.scheme = pieces.nScheme;
        parts.host.assign(hostBuffer.data(), pieces.dwHostNameLength);
        parts.path.assign(pathBuffer.data(), pieces.dwUrlPathLength);
        parts.path.append(extraBuffer.data(), pieces.dwExtraInfoLength);
        parts.port = pieces.nPort;
    }
    // Runs even when cracking failed, so a failed split reports port 80.
    if (parts.port == 0) {
        parts.port = parts.scheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    }
    return cracked;
}

bool IsFollowedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int VerbAfterRedirect(int status, int verb) {
    const bool post = verb == 1 || verb == 2;
    // Example: 302 after POST (1) gives GET (0), 307 after POST keeps 1, and 303 after DELETE (3)
    // gives GET.
    if (status == 303 || ((status == 301 || status == 302) && post)) return 0;
    return verb;
}

bool ResolveRedirect(const std::wstring& base, const std::wstring& location, std::wstring& target) {
    target.clear();
    if (location.empty()) return false;
    DWORD size = static_cast<DWORD>(base.size() + location.size() + 16);
    std::vector<wchar_t> combined(size);
    if (!::InternetCombineUrlW(base.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE)) {
        // Only a too-small buffer is retried, with the length the first call reported plus one.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
        combined.assign(size + 1, L'\0');
        if (!::InternetCombineUrlW(base.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE)) {
            return false;
        }
    }
    target.assign(combined.data(), size);
    UrlParts parts;
    if (!SplitUrl(target, parts) || parts.host.empty()) return false;
    return parts.scheme == INTERNET_SCHEME_HTTP || parts.scheme == INTERNET_SCHEME_HTTPS;
}

}  // namespace orva
