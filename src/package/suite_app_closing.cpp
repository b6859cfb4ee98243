/*
 * Picks the running suite programs to stop or close and acts on them. StopSwitchFor maps a module
 * path, base name and version text to a switch, and StopSuiteServices starts each matching
 * snapshot process that lies below a Program Files folder with that switch. CloseSuiteApps takes
 * its own snapshot and posts WM_CLOSE to the top-level windows of each suite process. It then
 * polls their handles in 100 ms slices until all have ended, the wait runs out or cancel is set,
 * and terminates the rest unless cancelled.
 */
#include "package/suite_app_closing.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "base/version_utils.h"
#include "package/running_applications.h"

namespace orva {

namespace {

// The polling interval of the close wait; a cancel is noticed within about one slice.
constexpr DWORD kWaitSliceMs = 100;
constexpr DWORD kTerminateWaitMs = 1000;
constexpr wchar_t kTransferApplication[] = L"SyncPush.exe";

bool SameName(const std::wstring& a, const wchar_t* b) { return ::lstrcmpiW(a.c_str(), b) == 0; }

struct Version {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
};

bool ParseVersion(const std::wstring& text, Version& version) {
    int parts[4] = {};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = text.find(L'.', start);
        const std::wstring part = text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        if (part.empty() || part.find_first_not_of(L"0123456789") != std::wstring::npos) return false;
        parts[i] = std::wcstol(part.c_str(), nullptr, 10);
        if (dot == std::wstring::npos) {
            if (i != 3) return false;
            break;
        }
        start = dot + 1;
    }
    version = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Only windows of the process that have no owner window of their own get WM_CLOSE, so owned
// dialogs are left to their owner. The message is posted, not sent, so no window is waited on, and
// returning TRUE keeps EnumWindows going over every top-level window.
BOOL CALLBACK CloseWindowOfProcess(HWND window, LPARAM processId) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId) && ::GetWindow(window, GW_OWNER) == nullptr) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// Each top-level window of the process gets WM_CLOSE, as if the user closed it.
void AskToClose(DWORD processId) { ::EnumWindows(CloseWindowOfProcess, static_cast<LPARAM>(processId)); }

// A zero-timeout wait: true only when the process handle is already signalled, so callers never
// block here.
bool HasEnded(const SnapshotProcess& process) { return ::WaitForSingleObject(process.handle.get(), 0) == WAIT_OBJECT_0; }

}  // namespace

std::wstring StopSwitchFor(const std::wstring& modulePath, const std::wstring& baseName, const std::wstring& versionText) {
    const size_t suffix = wcslen(kTransferApplication);
    if (modulePath.size() > suffix && SameName(modulePath.substr(modulePath.size() - suffix), kTransferApplication)) {
        LogDebug(L"Found transfer application");
        return L" /stop";
    }
    const bool libraryHost = SameName(baseName, L"LibraryHost.exe");
    const bool libraryBrowser = SameName(baseName, L"LibraryBrowser.exe");
    const bool backup = SameName(baseName, L"Safekeep.exe");
    const bool driveSpanning = SameName(baseName, L"VolumeSplit.exe");
    if (!libraryHost && !libraryBrowser && !backup && !driveSpanning) return std::wstring();
    Version v;
    if (!ParseVersion(versionText, v)) return std::wstring();
    bool stop = driveSpanning;
    if (libraryHost || libraryBrowser) {
        stop = v.major >= 4 || (v.major == 3 && v.minor > 8) ||
               (v.major == 3 && v.minor == 8 && (v.build >= 2 || v.revision > 14));
    } else if (backup) {
        stop = v.major >= 20 || (v.major == 19 && v.minor > 2) ||
               (v.major == 19 && v.minor == 2 && (v.build > 3 || v.revision > 8));
    }
    if (!stop) return std::wstring();
    return libraryHost ? L" /stopMediaServer" : L" /stop";
}

// GetEnvironmentVariableW returns 0 when the variable is missing and the needed size when it does
// not fit, so only a value that fit is added. The list may name a folder twice, which a membership
// test tolerates.
std::vector<std::wstring> ProgramFilesFolders() {
    wchar_t native[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH);
    std::vector<std::wstring> roots = {ShellFolderPath(CSIDL_PROGRAM_FILES), ShellFolderPath(CSIDL_PROGRAM_FILESX86)};
    if (length > 0 && length < MAX_PATH) roots.push_back(native);
    return roots;
}

bool IsBelowProgramFiles(const std::wstring& path) {
    for (const std::wstring& root : ProgramFilesFolders()) {
        if (IsPlainPathBelow(path, root)) return true;
    }
    return false;
}

void StopSuiteServices(const std::function<bool(const std::wstring& commandLine)>& start) {
    for (const SnapshotProcess& process : SnapshotProcesses()) {
        if (process.path.empty() || process.path.size() > MAX_PATH - 1) continue;
        const std::wstring stopSwitch =
            StopSwitchFor(process.path, process.baseName, GetFileVersionString(process.path));
        if (stopSwitch.empty()) continue;
        if (!IsBelowProgramFiles(process.path)) {
            LogDebug(L"Not started, it lies outside the Program Files folders: %s", process.path.c_str());
            continue;
        }
        const std::wstring commandLine = L"\"" + process.path + L"\"" + stopSwitch;
        // The return of start is not consulted; the command line is logged either way.
        start(commandLine);
        LogDebug(L"Exit Orva Application = %s", commandLine.c_str());
    }
}

SuiteCloseResult CloseSuiteApps(const std::vector<std::wstring>& knownNames, DWORD waitMs,
                                const std::atomic<bool>& cancel) {
    SuiteCloseResult result;
    std::vector<SnapshotProcess> suite;
    for (SnapshotProcess& process : SnapshotProcesses()) {
        if (IsSuiteApplication(process, knownNames)) suite.push_back(std::move(process));
    }
    for (const SnapshotProcess& process : suite) {
        LogDebug(L"Asking Orva application to close = %s", process.baseName.c_str());
        AskToClose(process.id);
    }

    // With an empty suite all_of is true, so the loop ends at once and nothing is terminated.
    const ULONGLONG deadline = ::GetTickCount64() + waitMs;
    while (!cancel.load() && ::GetTickCount64() < deadline &&
           !std::all_of(suite.begin(), suite.end(), HasEnded)) {
        ::Sleep(kWaitSliceMs);
    }
    // Cancel is checked again after the loop, so a cancel that arrives as the deadline passes
    // still returns before any termination, with both name lists empty.
    if (cancel.load()) {
        LogDebug(L"Closing Orva applications cancelled");
        result.cancelled = true;
        return result;
    }

    for (const SnapshotProcess& process : suite) {
        if (HasEnded(process)) {
            LogDebug(L"Orva application closed by itself = %s", process.baseName.c_str());
            result.closedByThemselves.push_back(process.baseName);
            continue;
        }
        LogDebug(L"Terminal Orva Application = %s", process.baseName.c_str());
        ::TerminateProcess(process.handle.get(), 0);
        ::WaitForSingleObject(process.handle.get(), kTerminateWaitMs);
        result.terminated.push_back(process.baseName);
    }
    return result;
}

}  // namespace orva
