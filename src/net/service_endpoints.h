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

// "versionServer" of the hub settings, else origin + "/api/update/check".
std::wstring UpdateCheckAddress();
// origin + "/api/setting/general".
std::wstring RetrySettingsAddress();
// ("accountServer" of the hub settings, else the origin) + "/api/stat".
std::wstring StatisticsAddress();
// The ticket service's origin + "/api/v2/tickets".
std::wstring TicketAddress();

}  // namespace orva
