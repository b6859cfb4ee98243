// Registry helpers. The installer's own keys live in HKEY_LOCAL_MACHINE as a 32-bit program
// sees it (under WOW6432Node on 64-bit Windows).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "base/unique_handle.h"

namespace orva {

using RegistryValues = std::vector<std::pair<std::wstring, std::wstring>>;

// Opens a key of HKEY_LOCAL_MACHINE in the 32-bit view; returns the Windows error.
LSTATUS OpenMachineKey32(const std::wstring& path, REGSAM access, UniqueHKey& key);

// The names of all sub-keys in enumeration order; returns the Windows error (0 on success).
LSTATUS EnumerateSubKeys(HKEY key, std::vector<std::wstring>& names);

// REG_SZ or REG_EXPAND_SZ as text up to its first zero; another type gives ERROR_INVALID_PARAMETER.
LSTATUS ReadRegistryString(HKEY key, const wchar_t* name, std::wstring& value);

// A REG_DWORD value; a value of another type gives ERROR_INVALID_DATATYPE (unreadable, not a
// stored number).
LSTATUS ReadRegistryDword(HKEY key, const wchar_t* name, DWORD& value);

}  // namespace orva
