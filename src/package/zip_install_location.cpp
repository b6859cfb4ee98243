/*
 * Plans where a zip package is installed. PlanZipLayout lists the archive's top-level items, from
 * the zip reader or else 7-Zip. It then picks the install location: the installer's own folder, a
 * registered location that is still writable, or a new folder below the user's folder or a shared
 * Orva base. From that it derives the extraction folder and the name a single top folder takes.
 * StaysBelow keeps a new folder name inside its base, and TopItemPath turns planned items into
 * paths below the target folder.
 */
#include "package/zip_install_location.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "base/installer_log.h"
#include "base/error_summary.h"
#include "package/archive_entry_path.h"
#include "base/file_utils.h"
#include "package/sevenzip_extract.h"
#include "base/text_utils.h"
#include "package/uninstall_registration.h"
#include "package/zip_archive.h"

namespace orva {

namespace {

constexpr wchar_t kCommonPrefix[] = L"%common%";
constexpr wchar_t kOrvaCommonPrefix[] = L"%orvacommon%";

// The Orva folder below Common Files or Program Files when the action's install folder asks for
// one; empty otherwise.
std::wstring CommonBase(const std::wstring& installFolderName) {
    // Only the prefix is compared; with either shared base, the rest of the action's folder text
    // is not used for the path.
    if (installFolderName.compare(0, wcslen(kCommonPrefix), kCommonPrefix) == 0) {
        const std::wstring base = PathJoin(ShellFolderPath(CSIDL_PROGRAM_FILES_COMMONX86 | CSIDL_FLAG_CREATE), L"Orva");
        LogDebug(L"install to common installed path: %s", base.c_str());
        return base;
    }
    if (installFolderName.compare(0, wcslen(kOrvaCommonPrefix), kOrvaCommonPrefix) == 0) {
        const std::wstring base = PathJoin(ShellFolderPath(CSIDL_PROGRAM_FILES), L"Orva");
        LogDebug(L"install to orva common installed path: %s", base.c_str());
        return base;
    }
    return std::wstring();
}

// The archive's top-level items, from the zip reader or else from the 7-Zip library.
std::vector<std::wstring> ListTopLevelItems(const std::wstring& package, const std::wstring& installFolder,
                                            bool& listedByZipReader) {
    std::vector<std::wstring> items;
    const int result = ExtractZip(package, std::wstring(), &items, nullptr, nullptr);
    // The listing counts as the zip reader's only when that reader succeeded and found at least
    // one item; otherwise the 7-Zip library is asked.
    listedByZipReader = result == 0 && !items.empty();
    if (listedByZipReader) return items;

    LogDebug(L"unzip Failed when get top level folders, ErrorCode=%d, File:%s, Size:%lld", result, package.c_str(),
             static_cast<long long>(GetFileSize64(package)));
    LogDebug(L"Try 7zip to get top level folders");
    items.clear();
    ExtractWith7Zip(package, installFolder, items, true);
    if (items.empty()) {
        Errors().Add(L"Unzip failed");
        LogError(L"Try 7zip to get top level folders, Failed");
    }
    return items;
}

bool IsMultiFolderArchive(const std::vector<std::wstring>& items) {
    // Folders are listed as "name\", so {"app\"} is one top folder (false), while {"setup.exe"} or
    // two items count as multi-folder (true).
    return items.size() > 1 || (items.size() == 1 && items.front().find(L'\\') == std::wstring::npos);
}

// A folder name from the action (a display name, an uninstall id or a sub-folder) must name a
// folder strictly below its base: ".." or a drive would move the package, and the folder a
// reinstall removes, out of it.
bool StaysBelow(const std::wstring& base, const std::wstring& name, const std::wstring& joined) {
    // The base gets a trailing backslash and both sides are lowered (ASCII), so base "C:\Apps"
    // accepts "C:\Apps\Tool" but not "C:\AppsOther\x". Requiring a longer path excludes the base
    // itself.
    if (!IsContainedEntryPath(name)) return false;
    std::wstring prefix = LowerAscii(base);
    if (!prefix.empty() && prefix.back() != L'\\') prefix.push_back(L'\\');
    const std::wstring lowered = LowerAscii(joined);
    return lowered.size() > prefix.size() && lowered.compare(0, prefix.size(), prefix) == 0;
}

// The registered location when it is still a writable folder; empty otherwise.
std::wstring ExistingLocation(const std::wstring& uninstallId) {
    const std::wstring registered = GetInstallLocation(uninstallId);
    // A missing folder or a drive root is never reused, even when it is registered.
    if (registered.empty() || !FolderExists(registered) || ::PathIsRootW(registered.c_str())) return std::wstring();
    return IsFolderWritable(registered) ? registered : std::wstring();
}

}  // namespace

std::wstring TopItemPath(const ZipLayout& layout, const std::wstring& item) {
    if (item.empty()) return std::wstring();
    std::wstring path = PathJoin(layout.targetFolder, item);
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return IsPlainPathBelow(path, layout.targetFolder) ? path : std::wstring();
}

bool InstallsInstallerItself(const std::wstring& uninstallId) {
    return uninstallId == L"0" || uninstallId == L"OrvaInstaller";
}

bool PlanZipLayout(const InstallData& data, const std::wstring& installFolder, ZipLayout& layout) {
    // The layout is reset so that no field from an earlier plan survives.
    layout = ZipLayout();
    layout.installsInstaller = InstallsInstallerItself(data.uninstallId);
    const std::wstring commonBase = CommonBase(data.InstallFolder);

    layout.multiAction = !data.MainProduct || data.SharedUninstallId || IsMultiFolder(data.uninstallId);
    LogDebug(L"is multi actions %d", layout.multiAction ? 1 : 0);

    layout.topItems = ListTopLevelItems(data.FilePath, installFolder, layout.listedByZipReader);
    layout.multiFolder = IsMultiFolderArchive(layout.topItems);
    LogDebug(L"is multi folders in zip: %d", layout.multiFolder ? 1 : 0);

    // The installer itself always goes to the installer's product folder, whatever location is
    // registered.
    const std::wstring base = layout.installsInstaller ? GetInstallerProductFolder() : installFolder;
    LogDebug(L"custom install folder %s", base.c_str());

    if (layout.installsInstaller) {
        layout.location = base;
    } else {
        layout.location = ExistingLocation(data.uninstallId);
        if (!layout.location.empty()) {
            LogDebug(L"already installed location: %s", layout.location.c_str());
        } else {
            const std::wstring root = commonBase.empty() ? base : commonBase;
            // With no shared base, the action's InstallFolder is used when set. Otherwise the
            // uninstall id is used when the location is shared, else the display name.
            const std::wstring name = commonBase.empty() && !data.InstallFolder.empty()
                                          ? data.InstallFolder
                                          : (layout.multiAction ? data.uninstallId : data.DisplayName);
            layout.location = PathJoin(root, name);
            if (!StaysBelow(root, name, layout.location)) {
                LogError(L"unsafe install folder name: %s", name.c_str());
                return false;
            }
            LogDebug(L"new install location: %s", layout.location.c_str());
        }
    }

    layout.targetFolder = layout.location;
    // The trailing backslash is removed so SplitParentLeaf yields the location's last component.
    if (!layout.targetFolder.empty() && layout.targetFolder.back() == L'\\') layout.targetFolder.pop_back();
    if (!layout.multiFolder && !layout.multiAction) {
        // The archive's one top folder takes the location's own name.
        auto parentAndLeaf = SplitParentLeaf(layout.targetFolder);
        layout.targetFolder = parentAndLeaf.first;
        layout.topItems = {parentAndLeaf.second};
    }
    LogDebug(L"unzip to folder %s", layout.targetFolder.c_str());

    if (!layout.topItems.empty()) {
        // The rename name is the first item without its trailing backslash; extraction uses it
        // only when the archive is not multi-folder.
        layout.renameName = layout.topItems.front();
        if (!layout.renameName.empty() && layout.renameName.back() == L'\\') layout.renameName.pop_back();
    }
    return true;
}

}  // namespace orva
