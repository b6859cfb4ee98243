// Suite programs that are still running when an interactive installation starts: they would hold
// their files open while the installation replaces them. A running process counts as a suite
// program when its file name is one of the suite's executables and its version resource names
// the maker ("ORVA" in its company name, in any letter case).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"

namespace orva {

struct RunningAppScanner {
    // Executable names of the suite's programs, compared without regard to case.
    std::vector<std::wstring> knownNames;
    // Base names of the running suite programs found by the last scan, in snapshot order; a
    // program running twice is listed twice.
    std::vector<std::wstring> running;
    // A process named "chrome.exe" was seen (the partner offer asks).
    bool chromeSeen = false;
};

// The 40 executable names of the suite's programs, tools and services.
std::vector<std::wstring> KnownSuiteExecutables();

// Enables SeDebugPrivilege in the process token; true on success.
bool EnableDebugPrivilege();

// One process of the snapshot that could be opened and named.
struct SnapshotProcess {
    DWORD id = 0;
    std::wstring snapshotName;  // the name the snapshot gives
    std::wstring baseName;      // the base name of its first module
    std::wstring path;          // the full path of its first module
    UniqueHandle handle;        // query, read, terminate and wait access
};

// The processes of a Toolhelp snapshot (at most 2048 non-zero ids); those that cannot be opened
// or whose first module cannot be named are skipped. chromeSeen (if given) tells whether one
// was named "chrome.exe" in the snapshot.
std::vector<SnapshotProcess> SnapshotProcesses(bool* chromeSeen = nullptr);

// True when the file's version resource names a company with "ORVA" in it (any letter case),
// read through VerQueryValueW from every translation the file lists and the usual ones.
bool HasOrvaCompany(const std::wstring& file);

// True for a process whose base name is in the known list and whose module file names the
// maker as its company. A known name without it logs "Check is Orva application failed: %s".
bool IsSuiteApplication(const SnapshotProcess& process, const std::vector<std::wstring>& knownNames);

// Refreshes the scanner's list and its "chrome.exe" flag.
void ScanRunningSuiteApps(RunningAppScanner& scanner);

}  // namespace orva
