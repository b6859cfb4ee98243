// The redirects the transfer engine follows itself, one hop at a time, so that it can count them.
#pragma once

#include <windows.h>

#include <string>

namespace orva {

// A URL split for WinINet: scheme (INTERNET_SCHEME_*), host, port (the scheme's default when the
// URL names none) and the path with its query.
struct UrlParts {
    int scheme = 0;
    std::wstring host;
    unsigned short port = 0;
    std::wstring path;
};

// Splits `url` with InternetCrackUrlW; false when it is no URL (the parts stay empty then).
bool SplitUrl(const std::wstring& url, UrlParts& parts);

// True for the statuses whose Location is followed: 301, 302, 303, 307 and 308.
bool IsFollowedRedirect(int status);

// The verb of the next hop: 303 turns every verb into GET, and 301 and 302 turn POST into GET, as
// browsers do; 307 and 308 keep it. `verb` is a RequestHeader verb number.
int VerbAfterRedirect(int status, int verb);

// The absolute address a Location text names, seen from `base`; false unless it is an http or
// https address.
bool ResolveRedirect(const std::wstring& base, const std::wstring& location, std::wstring& target);

}  // namespace orva
