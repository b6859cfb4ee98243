#include <objbase.h>
#include <shlwapi.h>

#include <vector>

#include "base/installer_log.h"
#include "base/com_scope.h"
#include "base/file_utils.h"
#include "base/outside_text.h"
#include "base/registry_utils.h"
#include "package/package_config.h"
#include "package/process_utils.h"
#include "package/product_shortcuts.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// Runs the uninstall scripts and configuration files found under the folder, then removes it.
void RunUninstallersAndRemove(const std::wstring& folder) {
    std::vector<std::wstring> scripts;
    std::vector<std::wstring> configs;
    FindFiles(folder, kPackageScriptName, 6, scripts, true, false);
    FindFiles(folder, kPackageConfigFileName, 6, configs, true, false);
    for (const std::wstring& script : scripts) RunScriptWithCmd(script, L"uninstall");
    for (const std::wstring& config : configs) RunPackageConfig(config, true, false);
    RemoveFolder(folder);
}

// A drive root ("C:\") or an empty path is never removed, whatever the registry says.
bool IsRemovableFolder(const std::wstring& folder) {
    return !folder.empty() && !::PathIsRootW(folder.c_str());
}

// Step 2: the one registered sub-item folder named in the install folder. True when it was
// handled; *result is then the outcome.
bool RemoveSubItem(const std::wstring& uninstallId, const std::wstring& installFolder, DWORD* result) {
    const std::wstring subKey = kUninstallKey + uninstallId + kSubItemKeyName;
    RegistryValues subItems;
    if (!ReadRegistryValues(subKey, subItems)) {
        *result = ERROR_FILE_NOT_FOUND;
        return true;
    }
    if (subItems.size() != 1) return false;
    const std::wstring folder = subItems.front().first;
    if (folder.empty() || installFolder.find(folder) == std::wstring::npos) return false;

    UniqueHKey key;
    if (OpenMachineKey32(subKey, KEY_SET_VALUE, key) == ERROR_SUCCESS) ::RegDeleteValueW(key.get(), folder.c_str());
    key.reset();
    if (IsRemovableFolder(folder)) RunUninstallersAndRemove(folder);
    *result = 0;
    return true;
}

bool LocationMapIsEmpty() {
    RegistryValues remaining;
    return ReadRegistryValues(kLocationMapKey, remaining) && remaining.empty();
}

}  // namespace

DWORD UninstallProduct(const std::wstring& uninstallId, const std::wstring& installFolder) {
    ComScope com;
    // An empty id would name the Uninstall key itself, with every product below it; one with "\"
    // or a control character another key than the one checked.
    if (!IsRegistryKeyName(uninstallId)) {
        LogError(L"invalid uninstallid: %s", uninstallId.c_str());
        return ERROR_INVALID_PARAMETER;
    }
    // Another program's entry and folder are never this installer's to delete.
    if (!IsRegisteredByInstaller(uninstallId)) {
        LogError(L"uninstall id not registered by this installer, left alone: %s", uninstallId.c_str());
        return ERROR_FILE_NOT_FOUND;
    }

    if (!installFolder.empty()) {
        DWORD result = 0;
        if (RemoveSubItem(uninstallId, installFolder, &result)) return result;
    }

    const std::wstring location = GetInstallLocation(uninstallId);
    if (!location.empty()) {
        UniqueHKey map;
        if (OpenMachineKey32(kLocationMapKey, KEY_SET_VALUE, map) == ERROR_SUCCESS) {
            ::RegDeleteValueW(map.get(), location.c_str());
        }
    }

    const std::vector<std::wstring> links = RecordedShortcuts(uninstallId);
    {
        UniqueHKey uninstallRoot;
        LSTATUS status = OpenMachineKey32(kUninstallKey, KEY_ALL_ACCESS, uninstallRoot);
        if (status == ERROR_SUCCESS) status = ::RegDeleteTreeW(uninstallRoot.get(), uninstallId.c_str());
        if (status != ERROR_SUCCESS) return static_cast<DWORD>(status);
    }

    if (IsRemovableFolder(location)) RunUninstallersAndRemove(location);
    RemoveProductShortcuts(links);

    if (LocationMapIsEmpty()) RemoveFolder(GetInstallerProductFolder());

    RemoveEmptyParentFolders(location);
    return 0;
}

void RemoveEmptyParentFolders(const std::wstring& path) {
    std::wstring folder = path;
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (!FolderExists(folder)) folder = SplitParentLeaf(folder).first;
    for (int level = 0; level < 3; ++level) {
        while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
        if (folder.find(L"Orva") == std::wstring::npos && folder.find(L"orva") == std::wstring::npos) return;
        if (!::PathIsDirectoryEmptyW(folder.c_str())) return;
        if (!::RemoveDirectoryW(folder.c_str())) return;
        folder = SplitParentLeaf(folder).first;
    }
}

}  // namespace orva
