/*
 * Reads the location map that links install locations to uninstall ids, and answers three
 * questions from it: which ids are registered, which id owns a folder, and whether the shared
 * components still have another user. Every lookup goes through ReadRegistryValues, and keys are
 * opened with OpenMachineKey32.
 */
#include "config/uninstall_registry.h"

#include <vector>

namespace orva {

bool ReadRegistryValues(const std::wstring& keyPath, RegistryValues& values) {
    UniqueHKey key;
    if (OpenMachineKey32(keyPath, KEY_READ, key) != ERROR_SUCCESS) return false;

    DWORD count = 0, maxName = 0, maxData = 0;
    if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName,
                           &maxData, nullptr, nullptr) != ERROR_SUCCESS) {
        return true;
    }
    // The sizes from RegQueryInfoKeyW leave out the terminating null; the extra room lets the name
    // and the text data always end in a zero.
    std::vector<wchar_t> name(maxName + 2);
    std::vector<BYTE> data(maxData + 2 * sizeof(wchar_t));
    for (DWORD index = 0; index < count; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        // One wchar_t of the buffer is held back and the whole buffer is zeroed before each read.
        // So a REG_SZ stored without its terminator still ends in a zero, and no bytes of a longer
        // earlier value remain.
        DWORD dataBytes = static_cast<DWORD>(data.size() - sizeof(wchar_t));
        DWORD type = 0;
        std::fill(data.begin(), data.end(), BYTE{0});
        const LSTATUS status =
            ::RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // A value that fails to read is skipped. Results are appended to values without clearing
        // what it already held.
        if (status != ERROR_SUCCESS) continue;
        std::wstring text;
        if (type == REG_SZ || type == REG_EXPAND_SZ) text = reinterpret_cast<const wchar_t*>(data.data());
        values.emplace_back(std::wstring(name.data(), nameLength), text);
    }
    return true;
}

bool SharedComponentsRemovable(const std::wstring& uninstallId) {
    RegistryValues registered;
    if (!ReadRegistryValues(kLocationMapKey, registered)) return true;
    for (const auto& entry : registered) {
        const std::wstring& other = entry.second;
        // The given id's own entry does not count. An entry whose uninstall key cannot be opened
        // or has no DisplayName is ignored; the first other product still listed answers false.
        if (other.find(uninstallId) != std::wstring::npos) continue;
        if (other.find(L"Quartz Cast (PC)") != std::wstring::npos) continue;

        UniqueHKey key;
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

std::vector<std::wstring> GetRegisteredUninstallIds() {
    RegistryValues registered;
    ReadRegistryValues(kLocationMapKey, registered);
    std::vector<std::wstring> ids;
    for (const auto& entry : registered) ids.push_back(entry.second);
    return ids;
}

std::wstring FindUninstallIdByFolder(const std::wstring& folder) {
    std::wstring wanted = folder;
    for (wchar_t& c : wanted) {
        if (c == L'/') c = L'\\';
    }
    RegistryValues registered;
    if (!ReadRegistryValues(kLocationMapKey, registered)) return std::wstring();
    for (const auto& entry : registered) {
        std::wstring location = entry.first;
        while (!location.empty() && location.back() == L'\\') location.pop_back();
        // Trailing backslashes are first dropped from the stored location, so "C:\Orva\App\"
        // matches like "C:\Orva\App". An empty location, or one longer than the folder, cannot
        // hold it.
        if (location.empty() || wanted.size() < location.size()) continue;
        // Paths compare as the file system does: ordinal, letter case ignored.
        if (::CompareStringOrdinal(wanted.c_str(), static_cast<int>(location.size()), location.c_str(),
                                   static_cast<int>(location.size()), TRUE) != CSTR_EQUAL) {
            continue;
        }
        // A match must end at a folder boundary: C:\Orva\App holds C:\Orva\App\sub but not
        // C:\Orva\Application, which belongs to another product.
        if (wanted.size() == location.size() || wanted[location.size()] == L'\\') return entry.second;
    }
    return std::wstring();
}

}  // namespace orva
