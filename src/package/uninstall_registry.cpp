/*
 * Reads the values of a 32-bit machine registry key as name and text pairs, and uses them to
 * decide whether shared components may be removed. SharedComponentsRemovable walks the location
 * map that ReadRegistryValues returns. For each other product listed there, it looks up that
 * product's uninstall key. Any such product that still has a DisplayName keeps the shared
 * components.
 */
#include "package/uninstall_registry.h"

#include <vector>

namespace orva {

// Appends to values without clearing them first. Returns false only when the key cannot be opened;
// a failed info query returns true with nothing added.
bool ReadRegistryValues(const std::wstring& keyPath, RegistryValues& values) {
    UniqueHKey key;
    if (OpenMachineKey32(keyPath, KEY_READ, key) != ERROR_SUCCESS) return false;

    DWORD count = 0, maxName = 0, maxData = 0;
    if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName,
                           &maxData, nullptr, nullptr) != ERROR_SUCCESS) {
        return true;
    }
    // The two extra characters give room beyond the longest name, since the reported maximum does
    // not count a terminating null.
    std::vector<wchar_t> name(maxName + 2);
    std::vector<BYTE> data(maxData + 2 * sizeof(wchar_t));
    for (DWORD index = 0; index < count; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        // One wchar_t is held back and the buffer is zeroed on each pass, so string data stored
        // without a terminator still ends in a null.
        DWORD dataBytes = static_cast<DWORD>(data.size() - sizeof(wchar_t));
        DWORD type = 0;
        std::fill(data.begin(), data.end(), BYTE{0});
        const LSTATUS status =
            ::RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // A value that cannot be read is skipped, and the enumeration goes on with the next index.
        if (status != ERROR_SUCCESS) continue;
        std::wstring text;
        // Values of non-string types are still listed, with empty text.
        if (type == REG_SZ || type == REG_EXPAND_SZ) text = reinterpret_cast<const wchar_t*>(data.data());
        values.emplace_back(std::wstring(name.data(), nameLength), text);
    }
    return true;
}

bool SharedComponentsRemovable(const std::wstring& uninstallId) {
    RegistryValues registered;
    // Without a location map, nothing is known to block removal.
    if (!ReadRegistryValues(kLocationMapKey, registered)) return true;
    for (const auto& entry : registered) {
        const std::wstring& other = entry.second;
        // Entries that contain this product's own id, or the fixed product text on the next line,
        // never keep the components.
        if (other.find(uninstallId) != std::wstring::npos) continue;
        if (other.find(L"Quartz Cast (PC)") != std::wstring::npos) continue;

        UniqueHKey key;
        // A product whose uninstall key is gone no longer counts.
        if (OpenMachineKey32(kUninstallKey + other, KEY_READ, key) != ERROR_SUCCESS) continue;
        wchar_t displayName[260] = {};
        DWORD bytes = sizeof(displayName);
        if (::RegGetValueW(key.get(), nullptr, L"DisplayName", RRF_RT_REG_SZ, nullptr, displayName, &bytes) ==
            ERROR_SUCCESS) {
            return false;
        }
    }
    return true;
}

}  // namespace orva
