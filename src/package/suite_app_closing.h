// Closing the running suite programs before their files are replaced, in a way that loses
// nobody's work: the long-running programs are asked to stop through their own switch, every
// suite program is asked to close (WM_CLOSE to its top-level windows), and only what is still
// running after a bounded wait is terminated. Runs on a worker thread; the window stays
// responsive and a cancel ends the wait.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace orva {

// The switch a stop-pass program is asked with (L" /stopMediaServer" for the library host,
// L" /stop" for the others), or empty when it is not asked: a module path ending in
// "SyncPush.exe" always; the library host and browser from 3.8.2.0 or 3.8.x.15 on, the backup
// program from 19.2.4.0 or 19.2.x.9 on, the drive-spanning tool always; versionText is the
// module's "major.minor.build.revision" (empty: not asked).
std::wstring StopSwitchFor(const std::wstring& modulePath, const std::wstring& baseName, const std::wstring& versionText);

// The Program Files folders: the current one, the 32-bit one and, on 64-bit Windows, the native
// one ("ProgramW6432").
std::vector<std::wstring> ProgramFilesFolders();

// True for a file below one of the Program Files folders (no "." or ".." component on the way):
// only such programs are started by the stop pass, since a name and a company text can be
// forged by any process.
bool IsBelowProgramFiles(const std::wstring& path);

// Starts "<module path>" plus the switch of every stop-pass program that is running, through
// start (the caller's start without elevation), and logs "Exit Orva Application = %s".
void StopSuiteServices(const std::function<bool(const std::wstring& commandLine)>& start);

struct SuiteCloseResult {
    std::vector<std::wstring> closedByThemselves;  // base names
    std::vector<std::wstring> terminated;          // base names
    bool cancelled = false;                        // the wait was cancelled; nothing was terminated
};

// Asks every running suite program to close, waits up to waitMs for all of them to end (in
// short slices, so that cancel ends the wait), then terminates those still running
// ("Terminal Orva Application = %s"), waiting up to 1000 ms for each to end.
SuiteCloseResult CloseSuiteApps(const std::vector<std::wstring>& knownNames, DWORD waitMs,
                                const std::atomic<bool>& cancel);

}  // namespace orva
