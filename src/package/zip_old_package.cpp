/*
 * Clears an older copy of the package out of the way before a new one is written.
 * RunOldPackageUninstallers gathers the old copy's scripts and configuration files below each
 * existing top-level item and runs them in uninstall mode. RemoveOldFolders then deletes those
 * items. If one survives, it rewrites the shared ZipLayout so that later steps extract into a
 * fresh folder. The uninstall step must come first: run after the removal, it would search folders
 * that are already gone.
 */
#include "package/zip_old_package.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

#include "base/installer_log.h"
#include "base/file_utils.h"
#include "package/package_config.h"
#include "package/process_utils.h"
#include "base/text_utils.h"
#include "base/version_utils.h"

namespace orva {

namespace {

// A product whose old scripts start a helper that must not run during the update.
constexpr wchar_t kInfoProductId[] = L"Orva Info";
constexpr wchar_t kInfoHelperFixedIn[] = L"24.5.0.0";
constexpr wchar_t kInfoHelperName[] = L"rera.exe";

constexpr DWORD kPauseAfterScriptMs = 300;

// Removes the helper from the script's own folder before the script runs, so the script cannot
// start it.
void DeleteInfoHelper(const std::wstring& script) {
    const std::wstring helper = PathJoin(SplitParentLeaf(script).first, kInfoHelperName);
    if (FileExists(helper)) DeleteFileForce(helper);
}

}  // namespace

void RunOldPackageUninstallers(const ZipLayout& layout, const std::wstring& uninstallId,
                               const std::wstring& oldVersion) {
    // All scripts and configuration files are collected first, so every script runs before any
    // configuration file.
    std::vector<std::wstring> scripts;
    std::vector<std::wstring> configs;
    for (const std::wstring& item : layout.topItems) {
        const std::wstring path = TopItemPath(layout, item);
        if (path.empty() || !PathExists(path)) continue;
        FindFiles(path, kPackageScriptName, 6, scripts, true, false);
        FindFiles(path, kPackageConfigFileName, 6, configs, true, false);
    }

    // True only for that product with a known version older than kInfoHelperFixedIn; an empty
    // version never triggers the deletion.
    const bool oldInfoHelper = uninstallId == kInfoProductId && !oldVersion.empty() &&
                               CompareDottedVersions(oldVersion, kInfoHelperFixedIn) < 0;
    for (const std::wstring& script : scripts) {
        LogDebug(L"run old orvapack uninstall path: %s", script.c_str());
        if (oldInfoHelper) DeleteInfoHelper(script);
        // Each script gets " uninstall" and is followed by a short pause before the next script or
        // configuration file starts.
        RunScriptWithCmd(script, L" uninstall");
        ::Sleep(kPauseAfterScriptMs);
    }
    for (const std::wstring& config : configs) {
        LogDebug(L"run old orvapack uninstall path: %s", config.c_str());
        RunPackageConfig(config, true, false);
    }
}

OldFolderRemoval RemoveOldFolders(ZipLayout& layout) {
    // Every item is deleted before any is checked, so one stubborn item does not keep the others
    // from being removed.
    for (const std::wstring& item : layout.topItems) {
        const std::wstring path = TopItemPath(layout, item);
        if (path.empty()) continue;
        LogDebug(L"delete old folder: %s", path.c_str());
        RemoveFolder(path);
    }

    // An item counts as gone when its path no longer exists or is an empty folder; the first item
    // that fails decides the result and ends the loop.
    for (const std::wstring& item : layout.topItems) {
        const std::wstring path = TopItemPath(layout, item);
        if (path.empty() || !PathExists(path)) continue;
        if (FolderExists(path) && ::PathIsDirectoryEmptyW(path.c_str())) {
            LogDebug(L"delete old folder: %s  success", path.c_str());
            continue;
        }
        LogDebug(L"cannot delete old folder: %s", path.c_str());
        LogDebug(L"can not delete old files");
        // The layout is left unchanged on this path.
        if (layout.installsInstaller) {
            LogDebug(L"can not delete old OrvaInstaller folder");
            return OldFolderRemoval::InstallerKept;
        }
        // The new copy goes to a fresh folder named after the old top folder; for a single top
        // folder it lies inside the old one, so the registered location still holds it.
        const std::wstring oldPath = PathJoin(layout.targetFolder, layout.renameName);
        // Example: target "C:\P" and renameName "App" give an old top folder "C:\P\App", and the
        // name becomes "App_" plus the text RandomText8 returns. With multiFolder the target
        // becomes "C:\P\App_<text>". With one folder the target becomes "C:\P\App" and its only
        // item "App_<text>".
        layout.renameName += L"_" + RandomText8();
        std::wstring newFolder;
        if (layout.multiFolder) {
            layout.targetFolder = PathJoin(layout.targetFolder, layout.renameName);
            newFolder = layout.targetFolder;
        } else {
            layout.targetFolder = oldPath;
            layout.topItems = {layout.renameName};
            newFolder = PathJoin(layout.targetFolder, layout.renameName);
        }
        LogDebug(L"new install folder: %s", newFolder.c_str());
        return OldFolderRemoval::Relocated;
    }
    return OldFolderRemoval::Removed;
}

}  // namespace orva
