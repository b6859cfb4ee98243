// Suite programs that are still running when an interactive installation starts: they would
// hold their files open while the installation replaces them. A scan finds nothing, so the
// start of an installation always goes on.
#pragma once

#include <string>
#include <vector>

namespace orva {

struct RunningAppScanner {
    // Executable names of the suite's programs, compared without regard to case.
    std::vector<std::wstring> knownNames;
    // Base names of the running suite programs found by the last scan, in snapshot order.
    std::vector<std::wstring> running;
    // A process named "chrome.exe" was seen (the partner offer asks).
    bool chromeSeen = false;
};

// Refreshes the scanner's list; the list stays empty.
void ScanRunningSuiteApps(RunningAppScanner& scanner);

}  // namespace orva
