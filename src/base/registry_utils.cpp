/*
 * Thin wrappers over the Win32 registry calls. They turn values into C++ types, check the stored
 * type, and pass any Windows status back unchanged.
 */
#include "base/registry_utils.h"

#include <cwchar>

namespace orva {

LSTATUS OpenMachineKey32(const std::wstring& path, REGSAM access, UniqueHKey& key) {
    // KEY_WOW64_32KEY is added to whatever access the caller asks for, so 32-bit and 64-bit
    // processes open the same key.
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access | KEY_WOW64_32KEY, key.put());
}

LSTATUS EnumerateSubKeys(HKEY key, std::vector<std::wstring>& names) {
    DWORD count = 0, maxName = 0;
    LSTATUS status = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &maxName, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return status;
    // maxName counts characters without the terminator; the two spare characters leave room for
    // it.
    std::vector<wchar_t> name(maxName + 2);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        status = ::RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (status == ERROR_MORE_DATA) {
            name.resize(name.size() * 2);
            // Steps back so the loop's increment retries the same index with the doubled buffer;
            // at index 0 the unsigned wrap is undone by that increment.
            --index;
            continue;
        }
        if (status != ERROR_SUCCESS) return status;
        names.emplace_back(name.data(), length);
    }
}

LSTATUS ReadRegistryDword(HKEY key, const wchar_t* name, DWORD& value) {
    DWORD type = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    if (status != ERROR_SUCCESS) return status;
    // A four-byte value of another type, such as REG_BINARY, is read into the buffer but still
    // refused here.
    return type == REG_DWORD && size == sizeof(value) ? ERROR_SUCCESS : ERROR_INVALID_DATATYPE;
}

LSTATUS ReadRegistryString(HKEY key, const wchar_t* name, std::wstring& value) {
    DWORD type = 0;
    DWORD bytes = 0;
    LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_PARAMETER;
    // One character beyond the stored size guarantees a terminator even when the stored text lacks
    // one.
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    status = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &bytes);
    if (status != ERROR_SUCCESS) return status;
    // Copying through c_str stops at the first NUL, so neither embedded NULs nor the terminator
    // reach the caller.
    value.assign(buffer.c_str());
    return ERROR_SUCCESS;
}

}  // namespace orva
