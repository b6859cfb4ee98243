// Addresses of the maker's web service and of the ticket service, built from the settings
// module (base/settings.h: the service origin, which an administrator may override, and the
// ticket origin) and the hub settings file. The statistics base is the service origin.
#pragma once

#include <string>

namespace orva {


// The configuration path and query for an installer id: "/api/install/" + the id up to its
// first "_", "?arch=x64&instver=" on 64-bit Windows or "?instver=", the installer version, and
// "&test=2" when the executable's path ends in "-testing.exe" (letter case ignored).
std::wstring ConfigurationPath(const std::wstring& installerId, bool windows64, const std::wstring& exePath);
// The same behind the service origin.
std::wstring ConfigurationAddress(const std::wstring& installerId, bool windows64, const std::wstring& exePath);

// origin + "/api/update/check", or "versionServer" of the hub settings file when
// IsTrustedVersionServer allows it (a refused one is logged and the default is used).
std::wstring UpdateCheckAddress();
// The hub settings file can be written by any process of the user, while the installer runs
// elevated and starts what the update check offers: a "versionServer" is honoured only as an
// https address on the service origin's host and port, without control characters.
bool IsTrustedVersionServer(const std::wstring& address, const std::wstring& origin);
// origin + "/api/setting/general".
std::wstring RetrySettingsAddress();
// ("accountServer" of the hub settings, else the origin) + "/api/stat".
std::wstring StatisticsAddress();
// The ticket service's origin + "/api/v2/tickets".
std::wstring TicketAddress();

}  // namespace orva
