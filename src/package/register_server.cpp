// RegisterServer: COM server registration through regsvr32.
#include <windows.h>
#include <shellapi.h>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/package_config_actions.h"

namespace orva {

// Runs regsvr32 elevated through the "runas" verb and silent (/s), adding /u to unregister; the
// path is quoted so spaces survive. It returns false only when the launch fails, and the server's
// own exit code is never read.
bool RegisterServer(const std::wstring& path, bool unregister, unsigned long waitMs) {
    const std::wstring parameters = std::wstring(unregister ? L"/u /s " : L"/s ") + L"\"" + path + L"\"";
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // The process handle is asked for only when a wait is wanted, so a waitMs of 0 starts regsvr32
    // and returns at once with no handle to close.
    info.fMask = SEE_MASK_FLAG_NO_UI | (waitMs != 0 ? SEE_MASK_NOCLOSEPROCESS : 0);
    info.lpVerb = L"runas";
    info.lpFile = L"regsvr32";
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    const BOOL started = ::ShellExecuteExW(&info);
    const auto result = reinterpret_cast<INT_PTR>(info.hInstApp);
    if (!started || result <= 31) {
        LogInfo(L"run ShellExecute failed, path:%s, ret: %d", path.c_str(), static_cast<int>(result));
        return false;
    }
    // Waits at most waitMs; UniqueHandle closes the handle whether the process ended or the wait
    // timed out.
    if (info.hProcess != nullptr) {
        UniqueHandle process(info.hProcess);
        ::WaitForSingleObject(process.get(), waitMs);
    }
    return true;
}

}  // namespace orva
