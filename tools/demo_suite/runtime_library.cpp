// "OrvaRuntime.dll": the file of the demo runtime that its setup puts into the Windows system
// folder. It does nothing; what matters is its version resource, which the installer's
// prerequisite check ("checkfile") compares with the configuration's minimum version.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
