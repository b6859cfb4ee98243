// Resource ids of the demo runtime's setup program.
#pragma once

// The runtime's library "OrvaRuntime.dll", written into the Windows system folder.
#define IDR_RUNTIME_LIBRARY 101
