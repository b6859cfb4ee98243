// Whose hub window a worker answers to. The hub names its window on the command line
// ("/daemon <window>"); the worker takes it only when the window belongs to the process that
// started the installer, that process is still the one that did (process ids are reused, so its
// creation time must match too), and its program lies in a folder that a standard user cannot
// write. The temporary copy that continues the run learns the starter from its original through
// the environment variable "ORVA_HUB_PROCESS".
#pragma once

#include <windows.h>

#include <string>

namespace orva {

struct HubProcess {
    DWORD id = 0;
    ULONGLONG created = 0;  // creation time, FILETIME units
};

// Why the hub window is not to be trusted; empty when it is. On success `starter` is the hub's
// process, to be handed on with HandOnHubProcess.
std::wstring HubWindowDistrust(HWND hub, HubProcess& starter);

// Makes the starter known to the processes this one starts (the temporary copy).
void HandOnHubProcess(const HubProcess& starter);

}  // namespace orva
