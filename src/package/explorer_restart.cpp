// RestartExplorer: Windows Explorer is ended and started again in the user's session (after a
// shell extension could not be removed while it was loaded).
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <wtsapi32.h>

#include <cstdio>
#include <cwchar>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/package_config_actions.h"

namespace orva {

namespace {

constexpr wchar_t kExplorer[] = L"explorer.exe";

// Matches process names against explorer.exe without regard to case, across all processes in the
// snapshot; processes this token cannot open or end are skipped, and a failed snapshot counts as
// none ended.
int TerminateExplorers() {
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    int ended = 0;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, kExplorer) != 0) continue;
        UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (process && ::TerminateProcess(process.get(), 0)) ++ended;
    }
    return ended;
}

// Method 1: CreateProcessAsUserW with the session user's token, or a primary duplicate of our own.
bool StartAsSessionUser(DWORD session) {
    std::printf("Trying method 1: CreateProcessAsUser...\n");
    UniqueHandle token;
    HANDLE userToken = nullptr;
    // WTSQueryUserToken needs privileges that a service holds, so in an ordinary process it fails,
    // and the fallback duplicates our own token as a primary token, which CreateProcessAsUserW
    // requires.
    if (::WTSQueryUserToken(session, &userToken)) {
        token.reset(userToken);
    } else {
        std::printf("WTSQueryUserToken failed, error code: %lu\n", ::GetLastError());
        HANDLE own = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, &own)) {
            std::printf("Unable to get current process token\n");
            return false;
        }
        UniqueHandle ownToken(own);
        HANDLE duplicate = nullptr;
        if (!::DuplicateTokenEx(ownToken.get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary,
                                &duplicate)) {
            std::printf("Unable to duplicate user token\n");
            return false;
        }
        token.reset(duplicate);
    }
    // The new Explorer goes to the interactive window station's default desktop.
    wchar_t desktop[] = L"winsta0\\default";
    wchar_t commandLine[] = L"explorer.exe";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessAsUserW(token.get(), nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &started)) {
        return false;
    }
    // The new process is not waited for; its thread and process handles are passed to
    // ProcessHandles.
    ProcessHandles handles;
    handles.Adopt(started);
    return true;
}

bool StartWithShell() {
    // ShellExecuteW signals success with a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", kExplorer, nullptr, nullptr, SW_SHOW)) > 32;
}

bool StartWithCreateProcess() {
    wchar_t commandLine[] = L"explorer.exe";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return false;
    }
    ProcessHandles handles;
    handles.Adopt(started);
    return true;
}

// Counts as started only when RunCmd returns 1.
bool StartWithCommandProcessor() { return RunCmd(L"start explorer.exe", false) == 1; }

}  // namespace

bool RestartExplorer() {
    DWORD session = 0;
    // Session 0 is the services session, which has no user desktop, so the restart stops there as
    // well.
    if (!::ProcessIdToSessionId(::GetCurrentProcessId(), &session) || session == 0) {
        LogInfo(L"Error: Unable to get user session ID");
        return false;
    }
    // The one-second pause gives the ended processes time to exit; when none was ended, the start
    // still goes ahead.
    if (TerminateExplorers() > 0) {
        ::Sleep(1000);
    } else {
        LogInfo(L"Explorer process not found or termination failed");
    }
    // The start methods are tried in this order, and the first one that succeeds stops the chain.
    if (StartAsSessionUser(session) || StartWithShell() || StartWithCreateProcess() || StartWithCommandProcessor()) {
        LogInfo(L"Explorer restart completed!");
    } else {
        LogInfo(L"Explorer startup failed!");
        LogInfo(L"failed to restart explorer");
    }
    // Gives true whether or not a start succeeded; only a missing user session gives false.
    return true;
}

}  // namespace orva
