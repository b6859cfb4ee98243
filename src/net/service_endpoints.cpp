#include "net/service_endpoints.h"

#include "base/settings.h"
#include "net/hub_settings.h"
#include "base/text_utils.h"
#include "base/version_utils.h"

namespace orva {

std::wstring ConfigurationPath(const std::wstring& installerId, bool windows64, const std::wstring& exePath) {
    std::wstring path = L"/api/install/";
    path += installerId.substr(0, installerId.find(L'_'));
    path += windows64 ? L"?arch=x64&instver=" : L"?instver=";
    path += kInstallerVersion;
    if (EndsWithNoCase(exePath, L"-testing.exe")) path += L"&test=2";
    return path;
}

std::wstring ConfigurationAddress(const std::wstring& installerId, bool windows64, const std::wstring& exePath) {
    return Settings().serviceOrigin + ConfigurationPath(installerId, windows64, exePath);
}

std::wstring UpdateCheckAddress() {
    if (auto server = ReadHubSettings(kHubVersionServerKey)) return *server;
    return Settings().serviceOrigin + L"/api/update/check";
}

std::wstring RetrySettingsAddress() { return Settings().serviceOrigin + L"/api/setting/general"; }

std::wstring StatisticsAddress() {
    if (auto server = ReadHubSettings(kHubAccountServerKey)) return *server + L"/api/stat";
    return Settings().serviceOrigin + L"/api/stat";
}

std::wstring TicketAddress() { return Settings().ticketOrigin + L"/api/v2/tickets"; }

}  // namespace orva
