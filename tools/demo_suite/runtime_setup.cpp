// "OrvaRuntimeSetup.exe": the setup program of the demo suite's runtime prerequisite.
//
// It records its start, installs the runtime the two ways the installer's prerequisite checks
// look for it, and ends with exit code 0:
//   - the value "Version" under HKLM\SOFTWARE\Orva\Demo Runtime (the configuration's "checkreg");
//   - the library "OrvaRuntime.dll" with its version resource in the Windows system folder (the
//     configuration's "checkfile").
// So the next run finds the runtime and skips it.
//
//   OrvaRuntimeSetup.exe [/quiet] [/exitcode <n>] [other arguments are ignored]
//
// With "/exitcode <n>" it ends with <n> instead. The runtime is installed only for the codes that
// mean success (0; 3010: a restart is required; 1641: a restart was started), so a failing setup
// leaves it missing.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "base/unique_handle.h"
#include "launch_record.h"
#include "runtime_setup_resources.h"

namespace {

constexpr wchar_t kRuntimeKey[] = L"SOFTWARE\\Orva\\Demo Runtime";
constexpr wchar_t kRuntimeVersion[] = L"v1.2.3";  // written the way runtime setups write it
constexpr wchar_t kRuntimeLibrary[] = L"OrvaRuntime.dll";

int RequestedExitCode() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const orva::UniqueLocal argumentsOwner(arguments);
    for (int i = 1; arguments != nullptr && i + 1 < count; ++i) {
        if (::lstrcmpiW(arguments[i], L"/exitcode") == 0) {
            return static_cast<int>(std::wcstol(arguments[i + 1], nullptr, 10));
        }
    }
    return 0;
}

bool IsSuccess(int code) {
    return code == 0 || code == ERROR_SUCCESS_REBOOT_REQUIRED || code == ERROR_SUCCESS_REBOOT_INITIATED;
}

bool WriteRuntimeVersion() {
    orva::UniqueHKey key;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRuntimeKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                          key.put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const DWORD bytes = static_cast<DWORD>((std::wcslen(kRuntimeVersion) + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.get(), L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(kRuntimeVersion), bytes) ==
           ERROR_SUCCESS;
}

// Writes the library carried as a resource into the system folder (for a 32-bit setup on 64-bit
// Windows, the system folder of 32-bit programs), replacing an older copy.
bool WriteRuntimeLibrary() {
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_RUNTIME_LIBRARY), RT_RCDATA);
    HGLOBAL loaded = found != nullptr ? ::LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    const DWORD size = found != nullptr ? ::SizeofResource(nullptr, found) : 0;
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (bytes == nullptr || size == 0 || length == 0 || length >= MAX_PATH) return false;
    const std::wstring path = std::wstring(folder) + L"\\" + kRuntimeLibrary;
    orva::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.get(), bytes, size, &written, nullptr) && written == size;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    orva::demo::RecordLaunch();
    const int code = RequestedExitCode();
    if (IsSuccess(code) && !(WriteRuntimeLibrary() && WriteRuntimeVersion())) return ERROR_INSTALL_FAILURE;
    return code;
}
