// The zip package worker: location, version check, removal of the old copy, extraction, the
// package's own setup, uninstall registration and shortcuts, in that order.
#include <objbase.h>

#include "base/installer_log.h"
#include "base/com_scope.h"
#include "base/error_summary.h"
#include "base/file_utils.h"
#include "package/install_worker.h"
#include "package/product_shortcuts.h"
#include "package/sevenzip_extract.h"
#include "package/uninstall_registration.h"
#include "package/zip_archive.h"
#include "package/zip_install_location.h"
#include "package/zip_old_package.h"
#include "package/zip_package_scripts.h"
#include "package/zip_shortcuts.h"
#include "package/zip_version_check.h"

namespace orva {

namespace {

constexpr int kWorkerFailed = -1;

void RunPreExecFile(const InstallData& data, const std::wstring& installFolder) {
    std::wstring arguments = L"\"" + installFolder + L"\"";
    if (!data.CommandLineParameter.empty()) arguments += L" " + data.CommandLineParameter;
    const int result = RunFileFromZip(data.FilePath, data.preexecfile, arguments);
    LogDebug(L"run preexecfile %s %s, ret: %d", data.preexecfile.c_str(), arguments.c_str(), result);
}

// Extracts with the zip reader, else with the 7-Zip library (which renames the top folder the same
// way and replaces the top-level items). 0, or the 7-Zip result.
int ExtractPackage(const std::wstring& package, ZipLayout& layout) {
    const int result = ExtractZip(package, layout.targetFolder, nullptr, nullptr,
                                  layout.multiFolder ? nullptr : &layout.renameName);
    if (result == 0) return 0;
    LogDebug(L"minizip unzip Failed, ErrorCode=%d", result);
    LogDebug(L"retry 7zip");
    const int fallback = ExtractWith7Zip(package, layout.targetFolder, layout.topItems, false,
                                         layout.multiFolder ? std::wstring() : layout.renameName);
    if (fallback != 0) {
        Errors().Add(L"Unzip failed");
        LogDebug(L"7zip unzip Failed, ErrorCode=%ld", static_cast<long>(fallback));
    }
    return fallback;
}

// A failed extraction leaves nothing of this run behind: the package's top-level items below the
// target folder go (nothing else there is touched), and the pending mark with them, so the product
// stays "not installed".
void RemovePartialInstall(const ZipLayout& layout, const std::vector<std::wstring>& items) {
    for (const std::wstring& item : items) {
        const std::wstring path = TopItemPath(layout, item);
        if (path.empty() || !PathExists(path)) continue;
        LogDebug(L"remove what the failed install wrote: %s", path.c_str());
        DeleteTree(path);
    }
    ClearInstallPending(layout.location);
}

}  // namespace

WorkerResult InstallZipPackage(const WorkerInput& input) {
    ComScope com;
    const InstallData& data = input.action.install_data;
    const std::wstring& package = data.FilePath;
    if (!FileExists(package)) {
        LogDebug(L"zip file not found %s", package.c_str());
        return {0, kWorkerFailed};
    }
    if (!data.preexecfile.empty()) RunPreExecFile(data, input.installFolder);

    ZipLayout layout;
    if (!PlanZipLayout(data, input.installFolder, layout)) {
        Errors().Add(L"Create folder failed");
        return {0, kWorkerFailed};
    }

    const InstalledVersion installed = CheckInstalledVersion(data, layout);
    if (installed.upToDate) return {0, 0};

    MarkInstallPending(layout.location, data.uninstallId);
    RunOldPackageUninstallers(layout, data.uninstallId, installed.version);
    if (RemoveOldFolders(layout) == OldFolderRemoval::InstallerKept) {
        ClearInstallPending(layout.location);
        return {0, 0};
    }

    if (!N_CreateFolder(layout.targetFolder)) {
        LogDebug(L"create folder failed: %s", layout.targetFolder.c_str());
        Errors().Add(L"Create folder failed");
        return {0, kWorkerFailed};
    }
    LogDebug(L"create folder : %s  success", layout.targetFolder.c_str());
    LogDebug(L"start unzip file %s", package.c_str());

    // The items as planned: a failed 7-Zip run leaves the layout's list empty.
    const std::vector<std::wstring> plannedItems = layout.topItems;
    const int extracted = ExtractPackage(package, layout);
    if (extracted != 0) {
        RemovePartialInstall(layout, plannedItems);
        return {0, extracted};
    }
    LogDebug(L"unzip to install folder %s", layout.targetFolder.c_str());

    const PackageFiles files = FindPackageFiles(layout.targetFolder, layout.topItems, data.checkVersionFile);
    const int status = RunPackageScripts(files.scripts, data, input.options.useExtension != 0);
    RunPackageConfigs(files.configs, input.options.useExtension != 0);
    const std::wstring mainFile = files.mainFiles.empty() ? data.checkVersionFile : files.mainFiles.front();

    if (!layout.installsInstaller) {
        AddUninstallThreadProc(data.uninstallId, data.DisplayName, layout.location, mainFile, data.MainProduct,
                               data.RegisterUninstall, layout.multiAction);
    }
    std::vector<std::wstring> links;
    if (!data.Shortcuts.empty()) links = CreatePackageShortcuts(data, layout.targetFolder, layout.topItems, input.options);
    if (data.HasUrlShortcut) {
        for (std::wstring& link : CreatePackageUrlShortcuts(data, layout.targetFolder, layout.topItems)) {
            links.push_back(std::move(link));
        }
    }
    if (!layout.installsInstaller) RecordProductShortcuts(data.uninstallId, links);
    ClearInstallPending(layout.location);
    return {status, 0};
}

DWORD WINAPI UnzipThreadProc(LPVOID start) {
    return RunInstallWorker(start, L"UnzipThreadProc", InstallZipPackage);
}

}  // namespace orva
