/*
 * Stores the user's installation choices under HKEY_LOCAL_MACHINE in the 32-bit registry view: the
 * install folder for the launcher, and the shared statistics and file-association values. Keys are
 * created when missing and opened for both reading and writing.
 */
#include "flow/user_choices.h"

#include <windows.h>

#include "base/installer_log.h"
#include "base/registry_utils.h"
#include "base/unique_handle.h"

namespace orva {

namespace {

constexpr REGSAM kKeyAccess = KEY_READ | KEY_WRITE | KEY_WOW64_32KEY;
// 259 characters, so the stored string with its terminator fits in MAX_PATH.
constexpr size_t kLongestInstallPath = MAX_PATH - 1;

LSTATUS CreateMachineKey(const wchar_t* path, UniqueHKey& key) {
    return ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, kKeyAccess, nullptr, key.put(), nullptr);
}

LSTATUS SetDword(HKEY key, const wchar_t* name, DWORD value) {
    return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

}  // namespace

void WriteHubInstallPath(const std::wstring& installFolder) {
    UniqueHKey key;
    LSTATUS status = CreateMachineKey(kLauncherKey, key);
    if (status == ERROR_SUCCESS) {
        const std::wstring folder = installFolder.substr(0, kLongestInstallPath);
        // The byte size counts the terminating zero. Example: a 259-character folder is stored as
        // 520 bytes.
        status = ::RegSetValueExW(key.get(), L"installPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                  static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }
    if (status != ERROR_SUCCESS) LogError(L"write install path reg error :%d", static_cast<int>(status));
}

void ApplySharedChoices(SharedChoices& choices, bool silent, bool daemon) {
    UniqueHKey key;
    const LSTATUS created = CreateMachineKey(kSharedSettingsKey, key);
    if (created != ERROR_SUCCESS) {
        LogError(L"create registry Orva 10\\Shared error:%d", static_cast<int>(created));
        return;
    }

    DWORD stored = 0;
    LSTATUS status = ReadRegistryDword(key.get(), L"SendUsageStatistics", stored);
    // A missing value is seeded from the check box. A stored value overrides the choice: for
    // example, a stored 5 gives optIn 1.
    if (status == ERROR_FILE_NOT_FOUND) {
        status = SetDword(key.get(), L"SendUsageStatistics", static_cast<DWORD>(choices.optIn));
        LogInfo(L"Set SendUsageStatistics result:%d", static_cast<int>(status));
    } else if (status == ERROR_SUCCESS) {
        choices.optIn = stored != 0 ? 1 : 0;
        choices.optInStored = true;
    } else {
        LogError(L"Query registry SendUsageStatistics error:%d", static_cast<int>(status));
    }

    status = ReadRegistryDword(key.get(), L"UseExtension", stored);
    LogInfo(L"Query UseExtension result:%d", static_cast<int>(status));
    // The stored UseExtension is adopted only in daemon mode. It is read before the write below,
    // so it is the earlier value.
    if (status == ERROR_SUCCESS && daemon) choices.useExtension = stored != 0 ? 1 : 0;
    if (!silent) {
        // Written from the check box, not from useExtension, so a daemon run that is not silent
        // stores the box's state.
        status = SetDword(key.get(), L"UseExtension", static_cast<DWORD>(choices.fileAssociationBox));
        LogInfo(L"SetValue UseExtension result:%d", static_cast<int>(status));
    }
}

}  // namespace orva
