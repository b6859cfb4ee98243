// Suite programs that are still running when an interactive installation starts: they would
// hold their files open while the installation replaces them.
//
// Still to come: the process snapshot with the company-name test of each known executable, the
// stop and terminate passes, and the CProcessCheckDlg dialog that lists the programs. Until then
// a scan finds nothing, so the start of an installation always goes on.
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

// Refreshes the scanner's list. For now the real check is still to come and the list stays empty.
void ScanRunningSuiteApps(RunningAppScanner& scanner);

}  // namespace orva
