/*
 * Builds the service addresses from the Settings() origins and the hub settings file. Only the
 * update check guards its override: CrackUrl splits both addresses with WinHTTP, and
 * IsTrustedVersionServer compares scheme, lowercased host and port before UpdateCheckAddress uses
 * the address. The statistics address takes accountServer as it stands.
 */
#include "net/service_endpoints.h"

#include <windows.h>
#include <winhttp.h>

#include "base/installer_log.h"
#include "base/outside_text.h"
#include "base/settings.h"
#include "net/hub_settings.h"
#include "base/text_utils.h"
#include "base/version_utils.h"

namespace orva {

std::wstring ConfigurationPath(const std::wstring& installerId, bool windows64, const std::wstring& exePath) {
    std::wstring path = L"/api/install/";
    // find gives npos when there is no underscore, so the whole id is used; "ab_12" gives "ab".
    path += installerId.substr(0, installerId.find(L'_'));
    path += windows64 ? L"?arch=x64&instver=" : L"?instver=";
    path += kInstallerVersion;
    if (EndsWithNoCase(exePath, L"-testing.exe")) path += L"&test=2";
    return path;
}

std::wstring ConfigurationAddress(const std::wstring& installerId, bool windows64, const std::wstring& exePath) {
    return Settings().serviceOrigin + ConfigurationPath(installerId, windows64, exePath);
}

namespace {

struct UrlParts {
    int scheme = 0;
    std::wstring host;
    INTERNET_PORT port = 0;
};

bool CrackUrl(const std::wstring& url, UrlParts& parts) {
    URL_COMPONENTS components = {};
    components.dwStructSize = sizeof(components);
    // Lengths of -1 with null pointers make WinHttpCrackUrl point into url instead of copying,
    // hence the length-bounded copy below.
    components.dwSchemeLength = static_cast<DWORD>(-1);
    components.dwHostNameLength = static_cast<DWORD>(-1);
    if (url.empty() || !::WinHttpCrackUrl(url.c_str(), 0, 0, &components) || components.lpszHostName == nullptr ||
        components.dwHostNameLength == 0) {
        return false;
    }
    parts.scheme = components.nScheme;
    parts.host = LowerAscii(std::wstring(components.lpszHostName, components.dwHostNameLength));
    // nPort holds the scheme's default when the URL names none, so addresses with and without
    // ":443" compare equal.
    parts.port = components.nPort;
    return true;
}

}  // namespace

bool IsTrustedVersionServer(const std::wstring& address, const std::wstring& origin) {
    // Checked before cracking, so a line break or other control character refuses the address even
    // when the rest would match.
    if (HasControlCharacter(address)) return false;
    UrlParts server, service;
    if (!CrackUrl(address, server) || !CrackUrl(origin, service)) return false;
    return server.scheme == INTERNET_SCHEME_HTTPS && server.host == service.host && server.port == service.port;
}

std::wstring UpdateCheckAddress() {
    const std::wstring standard = Settings().serviceOrigin + L"/api/update/check";
    const auto server = ReadHubSettings(kHubVersionServerKey);
    if (!server) return standard;
    if (IsTrustedVersionServer(*server, Settings().serviceOrigin)) return *server;
    LogError(L"versionServer refused, it is not an https address on the service host; the default address is "
             L"used: %s",
             server->c_str());
    return standard;
}

std::wstring RetrySettingsAddress() { return Settings().serviceOrigin + L"/api/setting/general"; }

std::wstring StatisticsAddress() {
    if (auto server = ReadHubSettings(kHubAccountServerKey)) return *server + L"/api/stat";
    return Settings().serviceOrigin + L"/api/stat";
}

std::wstring TicketAddress() { return Settings().ticketOrigin + L"/api/v2/tickets"; }

}  // namespace orva
