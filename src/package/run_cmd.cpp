// RunCmd: one command line through the command processor, hidden.
#include <windows.h>
#include <shellapi.h>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/package_config_actions.h"

namespace orva {

namespace {

constexpr DWORD kCommandWaitMs = 30000;

}  // namespace

// The command is wrapped as /c "command", so cmd runs it once and exits. The result is -1 when cmd
// cannot start, 1 when not waiting, and otherwise the exit code after a wait of at most 30
// seconds.
int RunCmd(const std::wstring& command, bool wait) {
    const std::wstring parameters = L"/c \"" + command + L"\"";
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = L"cmd.exe";
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    if (!::ShellExecuteExW(&info)) {
        LogInfo(L"ShellExecuteEx Failed, cmd: %s, ErrorCode=%d", parameters.c_str(), static_cast<int>(::GetLastError()));
        return -1;
    }
    // The handle is always requested, so it is taken here and closed on every return, including
    // the no-wait one.
    UniqueHandle process(info.hProcess);
    if (!wait) return 1;
    ::WaitForSingleObject(process.get(), kCommandWaitMs);
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    LogInfo(L"run cmd: %s, ret: %d", parameters.c_str(), static_cast<int>(code));
    return static_cast<int>(code);
}

}  // namespace orva
