#include "base/registry_utils.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// A REG_SZ value of the product's uninstall entry in a 260-character buffer; empty when missing.
std::wstring ReadUninstallValue(const std::wstring& uninstallId, const wchar_t* name) {
    // An empty id would name the Uninstall key itself.
    if (uninstallId.empty()) return std::wstring();
    UniqueHKey key;
    if (OpenMachineKey32(kUninstallKey + uninstallId, KEY_READ, key) != ERROR_SUCCESS) return std::wstring();
    wchar_t buffer[260] = {};
    DWORD bytes = sizeof(buffer);
    if (::RegGetValueW(key.get(), nullptr, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) {
        return std::wstring();
    }
    return buffer;
}

}  // namespace

std::wstring GetInstallLocation(const std::wstring& uninstallId) {
    return ReadUninstallValue(uninstallId, L"InstallLocation");
}

bool IsMultiFolder(const std::wstring& uninstallId) {
    return ReadUninstallValue(uninstallId, L"MultiFolder") == L"1";
}

}  // namespace orva
