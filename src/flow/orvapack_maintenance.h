// Upkeep of two application lists under the orvapack key when an installation starts. Each
// value name is the full path of a program; the value data is the time it was registered.
#pragma once

#include <windows.h>

namespace orva {

// The newest program version under subkey "157" that still needs its info task created.
constexpr wchar_t kNewestVersionWithoutInfoTask[] = L"24.5.1.8";

// Subkey "61": when it holds more than one value, deletes every value whose name is not an
// existing file and every value whose file lies in a folder with fewer than 5 files
// (sub-folders not counted).
void PruneApplicationList(HKEY key);

// Subkey "157": deletes every value whose name is not an existing file; every remaining
// program whose file version is at most kNewestVersionWithoutInfoTask is run as
// "<path>" -createtask through the command processor (hidden, waiting at most 30 seconds).
void CreateInfoTasks(HKEY key);

// Both of the above on HKEY_LOCAL_MACHINE's orvapack key in the 32-bit view; a missing
// subkey is left alone.
void MaintainOrvapackKeys();

}  // namespace orva
