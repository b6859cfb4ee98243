/*
 * Checks a planned run against the channel's limits: packages must come over https from the
 * allowed hosts and carry a digest, and install folders must lie inside the allowed roots.
 * CurrentChannelLimits gathers the hosts and roots. ChannelActionsRefusal and
 * ChannelSettingsRefusal each return the reason for the first rule broken, or empty text when
 * every rule holds.
 */
#include "flow/channel_limits.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>

#include "base/file_utils.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "net/redirect_target.h"
#include "package/suite_app_closing.h"
#include "package/uninstall_registration.h"

namespace orva {

namespace {

constexpr wchar_t kSuiteUninstallId[] = L"Orva Common";

bool IsMakerPackage(const std::wstring& url, const ChannelLimits& limits) {
    UrlParts parts;
    if (!SplitUrl(url, parts) || parts.scheme != INTERNET_SCHEME_HTTPS) return false;
    // The host is lower-cased before matching, so a list entry matches only if it is lower case
    // too, as CurrentChannelLimits makes the service host.
    const std::wstring host = LowerAscii(parts.host);
    return std::find(limits.packageHosts.begin(), limits.packageHosts.end(), host) != limits.packageHosts.end();
}

bool IsInFolderRoot(const std::wstring& folder, const ChannelLimits& limits) {
    // Joining empty text gives the folder's canonical form. Trailing backslashes are then dropped
    // on both sides, so "C:\Program Files\" and "C:\Program Files" compare equal. The folder
    // passes when it is a root itself (ASCII case ignored) or lies below one.
    std::wstring canonical = PathJoin(folder, std::wstring());
    while (!canonical.empty() && canonical.back() == L'\\') canonical.pop_back();
    for (std::wstring root : limits.folderRoots) {
        while (!root.empty() && root.back() == L'\\') root.pop_back();
        if (root.empty()) continue;
        if (IsPlainPathBelow(canonical, root) || LowerAscii(canonical) == LowerAscii(root)) return true;
    }
    return false;
}

bool IsDownload(ActionType type) { return type == kActionDownloadPrerequisite || type == kActionDownloadPackage; }
bool IsInstall(ActionType type) { return type == kActionInstallPrerequisite || type == kActionInstallPackage; }

}  // namespace

ChannelLimits CurrentChannelLimits() {
    ChannelLimits limits;
    UrlParts service;
    if (SplitUrl(ServiceOrigin(), service) && !service.host.empty()) limits.packageHosts.push_back(LowerAscii(service.host));
    for (const std::wstring& host : AdministratorPackageHosts()) limits.packageHosts.push_back(host);

    limits.folderRoots = ProgramFilesFolders();
    const std::wstring suite = GetInstallLocation(kSuiteUninstallId);
    // The suite's folder counts only where a folder of its own could be: never a drive root.
    if (!suite.empty() && !SplitParentLeaf(suite).second.empty()) limits.folderRoots.push_back(suite);
    return limits;
}

std::wstring ChannelActionsRefusal(const ActionList& actions, const std::wstring& installFolder,
                                   const ChannelLimits& limits) {
    // Actions are checked in list order, and the first refusal ends the check.
    for (const Action& action : actions) {
        if (IsDownload(action.type)) {
            const DownloadData& data = action.download_data;
            if (!IsMakerPackage(data.URL, limits)) {
                return L"its package is not an https address on the maker's hosts: " + data.URL;
            }
            if (data.Md5.empty()) return L"its package has no digest: " + data.URL;
        } else if (IsInstall(action.type) && !action.Satisfied) {
            const InstallData& data = action.install_data;
            // Only what this run downloads and checks is installed: no file on the machine stands in.
            if (!data.Downloaded) return L"a file on this machine stands in for its package: " + data.FilePath;
            if (data.Md5.empty()) return L"its package has no digest: " + data.FilePath;
            const std::wstring folder = PathJoin(installFolder, data.InstallFolder);
            if (action.type == kActionInstallPackage && !IsInFolderRoot(folder, limits)) {
                return L"its install folder is not below the Program Files folders: " + folder;
            }
        }
    }
    return std::wstring();
}

std::wstring ChannelSettingsRefusal(const HubSettings& settings, const ChannelLimits& limits) {
    if (settings.installFolder && !IsInFolderRoot(*settings.installFolder, limits)) {
        return L"its install folder is not below the Program Files folders: " + *settings.installFolder;
    }
    // Unset fields pass. A launch file holding a separator or a colon is refused, so it cannot
    // name another folder or a drive.
    if (settings.launchFile && settings.launchFile->find_first_of(L"\\/:") != std::wstring::npos) {
        return L"its launch file is not a plain file name: " + *settings.launchFile;
    }
    return std::wstring();
}

}  // namespace orva
