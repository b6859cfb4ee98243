// Questions about the Windows the installer runs on: bitness and version.
#pragma once

#include <windows.h>

#include <string>

namespace orva {

// True when this 32-bit process runs on 64-bit Windows. IsWow64Process is looked up in kernel32
// once; false when it is missing or fails.
bool IsWow64();

// True when Windows is at least major.minor with at least the given service pack.
bool IsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor);

// "10", "8.1", "8", "7" or "6": the names that an item's "unsupportedos" list uses.
std::wstring CurrentOsName();

}  // namespace orva
