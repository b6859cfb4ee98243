/*
 * Read-only queries on the product's uninstall entry and on the location-map and pending-install
 * keys, all opened through the 32-bit machine helpers. ReadUninstallValue serves the two
 * single-value lookups. The ownership and completeness checks read several keys in turn and stop
 * at the first one that decides.
 */
#include <windows.h>

#include "base/file_utils.h"
#include "base/outside_text.h"
#include "base/registry_utils.h"
#include "base/text_utils.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// A REG_SZ value of the product's uninstall entry in a 260-character buffer; empty when missing.
std::wstring ReadUninstallValue(const std::wstring& uninstallId, const wchar_t* name) {
    // An empty id would name the Uninstall key itself, one with "\" another product's key.
    if (!IsRegistryKeyName(uninstallId)) return std::wstring();
    UniqueHKey key;
    if (OpenMachineKey32(kUninstallKey + uninstallId, KEY_READ, key) != ERROR_SUCCESS) return std::wstring();
    // RegGetValueW with RRF_RT_REG_SZ rejects other value types and terminates the text. A value
    // longer than 259 characters does not fit the 520-byte buffer, so the call fails and empty
    // text is returned.
    wchar_t buffer[260] = {};
    DWORD bytes = sizeof(buffer);
    if (::RegGetValueW(key.get(), nullptr, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) {
        return std::wstring();
    }
    return buffer;
}

}  // namespace

// Three proofs of ownership are tried in order: a location-map value whose data equals the id
// ignoring case, then the owned-entry DWORD equal to 1, then an UninstallString that begins with
// the quoted path of the installer copy.
bool IsRegisteredByInstaller(const std::wstring& uninstallId) {
    if (!IsRegistryKeyName(uninstallId)) return false;
    RegistryValues map;
    if (ReadRegistryValues(kLocationMapKey, map)) {
        for (const auto& location : map) {
            if (::lstrcmpiW(location.second.c_str(), uninstallId.c_str()) == 0) return true;
        }
    }
    UniqueHKey key;
    if (OpenMachineKey32(kUninstallKey + uninstallId, KEY_READ, key) != ERROR_SUCCESS) return false;
    DWORD owned = 0;
    if (ReadRegistryDword(key.get(), kOwnedEntryValue, owned) == ERROR_SUCCESS && owned == 1) return true;
    std::wstring command;
    if (ReadRegistryString(key.get(), L"UninstallString", command) != ERROR_SUCCESS) return false;
    const std::wstring starter = L"\"" + PathJoin(GetInstallerProductFolder(), kInstallerCopyName) + L"\"";
    return StartsWithNoCase(command, starter);
}

// A pending mark for the location decides first, and an empty id then counts as complete. For a
// main item, the map must hold a value named like the location, ignoring case, whose data equals
// the id exactly, case included.
bool IsRegistrationComplete(const std::wstring& location, const std::wstring& uninstallId, bool isMainItem) {
    UniqueHKey pending;
    if (OpenMachineKey32(kPendingInstallsKey, KEY_QUERY_VALUE, pending) == ERROR_SUCCESS &&
        ::RegQueryValueExW(pending.get(), location.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        return false;
    }
    if (uninstallId.empty()) return true;
    if (!IsRegistryKeyName(uninstallId)) return false;
    if (!isMainItem) {
        UniqueHKey entry;
        return OpenMachineKey32(kUninstallKey + uninstallId, KEY_READ, entry) == ERROR_SUCCESS;
    }
    RegistryValues map;
    if (!ReadRegistryValues(kLocationMapKey, map)) return false;
    for (const auto& value : map) {
        if (::lstrcmpiW(value.first.c_str(), location.c_str()) == 0 && value.second == uninstallId) return true;
    }
    return false;
}

std::wstring GetInstallLocation(const std::wstring& uninstallId) {
    return ReadUninstallValue(uninstallId, L"InstallLocation");
}

bool IsMultiFolder(const std::wstring& uninstallId) {
    return ReadUninstallValue(uninstallId, L"MultiFolder") == L"1";
}

}  // namespace orva
