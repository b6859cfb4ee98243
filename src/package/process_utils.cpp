/*
 * Starts a program through ShellExecuteExW with a hidden window and waits up to kHelperWaitMs.
 * Returns its exit code, or -1 when it cannot start or the code cannot be read. Scripts go through
 * cmd.exe with the "open" verb.
 */
#include "package/process_utils.h"

#include <windows.h>
#include <shellapi.h>

#include "base/unique_handle.h"

namespace orva {

namespace {

int ShellRunHiddenAndWait(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // SEE_MASK_NOCLOSEPROCESS returns the process handle needed for the wait, and SEE_MASK_NOASYNC
    // makes the call complete before it returns.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = verb;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_HIDE;
    if (!::ShellExecuteExW(&info) || info.hProcess == nullptr) return -1;
    UniqueHandle process(info.hProcess);
    ::WaitForSingleObject(process.get(), kHelperWaitMs);
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.get(), &code)) return -1;
    return static_cast<int>(code);
}

}  // namespace

int RunHiddenAndWait(const std::wstring& file, const std::wstring& parameters) {
    return ShellRunHiddenAndWait(nullptr, file, parameters);
}

int RunScriptWithCmd(const std::wstring& script, const std::wstring& arguments) {
    // The outer quotes keep the quoted script path intact through cmd's own quote handling.
    return ShellRunHiddenAndWait(L"open", L"cmd.exe", L"/c \"\"" + script + L"\" " + arguments + L"\"");
}

}  // namespace orva
