/*
 * Hands the whole run to RunInstaller, whose result is the exit code.
 */
#include <windows.h>

#include "app/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return orva::RunInstaller(); }
