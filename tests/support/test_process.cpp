/*
 * Helpers for running processes in tests. Unix paths become Z: paths, and TestProcess owns the
 * handles of a started or attached process and kills the process on destruction if it still runs.
 * The free functions give a process's image path and the temporary folder.
 */
#include "support/test_process.h"

#include <cstdlib>
#include <vector>

namespace orva::test {

std::wstring FromUnixPath(const std::string& unixPath) {
    std::wstring path = L"Z:";
    // Each byte becomes one wide character and '/' becomes '\\': "/tmp/a" gives "Z:\\tmp\\a".
    for (char c : unixPath) path.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return path;
}

std::wstring InstallerPath() {
    const char* exe = std::getenv("ORVA_INSTALLER_EXE");
    // An unset variable gives an empty path, which a test can check before starting anything.
    return exe == nullptr ? std::wstring() : FromUnixPath(exe);
}

TestProcess::~TestProcess() { Kill(); }

TestProcess TestProcess::Start(const std::wstring& exe, const std::wstring& arguments) {
    // The executable is quoted so that a path with spaces stays one argument; it is also passed
    // separately as the application name.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    // CreateProcessW may write into the command line, so it gets a writable copy ending in its own
    // null.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    TestProcess process;
    // On failure the returned object holds no handle and started() is false.
    if (::CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        process.handles_.Adopt(info);
    }
    return process;
}

TestProcess TestProcess::Attach(DWORD processId) {
    TestProcess process;
    // When OpenProcess fails, the handle stays invalid but the id is still kept, so started() is
    // false while id() still answers.
    process.handles_.process.reset(
        ::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId));
    process.handles_.processId = processId;
    return process;
}

std::optional<int> TestProcess::WaitForExit(DWORD timeoutMs) {
    if (!started()) return std::nullopt;
    // A timeout and a failed wait both give nothing.
    if (::WaitForSingleObject(handle(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(handle(), &code);
    return static_cast<int>(code);
}

void TestProcess::Kill() {
    if (!started()) return;
    // Only a process that still runs is terminated; the wait of up to 10 seconds lets it end
    // before its handles are closed.
    if (::WaitForSingleObject(handle(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(handle(), 9);
        ::WaitForSingleObject(handle(), 10000);
    }
    // Resetting the handles makes started() false, so later calls to Kill and WaitForExit do
    // nothing.
    handles_ = ProcessHandles();
}

std::wstring ProcessImagePath(DWORD processId) {
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return std::wstring();
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return std::wstring();
    return path;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring folder = temp;
    // GetTempPathW ends its result with a backslash; cutting it lets callers append "\\name".
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

}  // namespace orva::test
