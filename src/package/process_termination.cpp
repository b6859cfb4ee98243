// TerminateProcessesByName: ends running processes whose main module has one of the given names.
#include <windows.h>
#include <psapi.h>

#include <algorithm>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/package_config_actions.h"

namespace orva {

namespace {

constexpr DWORD kMaxProcesses = 2048;
constexpr DWORD kEndWaitMs = 1000;

// The base name of a process's first module; empty when it cannot be read.
std::wstring MainModuleName(HANDLE process) {
    HMODULE module = nullptr;
    DWORD needed = 0;
    if (!::EnumProcessModules(process, &module, sizeof(module), &needed) || module == nullptr) return std::wstring();
    wchar_t name[MAX_PATH] = {};
    if (::GetModuleBaseNameW(process, module, name, MAX_PATH) == 0) return std::wstring();
    return name;
}

}  // namespace

void TerminateProcessesByName(const std::vector<std::wstring>& names) {
    std::vector<DWORD> ids(kMaxProcesses);
    DWORD bytes = 0;
    if (!::EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return;
    ids.resize(bytes / sizeof(DWORD));
    const DWORD self = ::GetCurrentProcessId();

    for (DWORD id : ids) {
        if (id == 0 || id == self) continue;
        // SYNCHRONIZE as well, so that the wait for the end works.
        UniqueHandle process(::OpenProcess(
            PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (!process) continue;
        const std::wstring name = MainModuleName(process.get());
        if (name.empty() || std::find(names.begin(), names.end(), name) == names.end()) continue;
        LogDebug(L"Terminal Orva Application = %s", name.c_str());
        if (::TerminateProcess(process.get(), 0)) ::WaitForSingleObject(process.get(), kEndWaitMs);
    }
}

}  // namespace orva
