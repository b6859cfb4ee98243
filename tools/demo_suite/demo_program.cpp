// The programs of the demo suite's products (the music studio and the audio converter; the hub
// has hub_program.cpp): a window-less GUI program that records how it was started and ends at once.
// Each is built with a version resource of its own, which the installer reads for the version
// check and the uninstall entry.
#include <windows.h>

#include "launch_record.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return orva::demo::RecordLaunch() ? 0 : 1;
}
