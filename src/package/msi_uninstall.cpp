// UninstallMsi: removes a Windows Installer product named by product code or display name.
#include <windows.h>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/package_config_actions.h"
#include "base/registry_utils.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// The quiet (preferred) or plain uninstall string of the first entry with this display name.
std::wstring FindUninstallString(const std::wstring& displayName) {
    // Opens the uninstall key through OpenMachineKey32 and returns an empty text when that fails,
    // so the caller does nothing.
    UniqueHKey uninstall;
    std::wstring root = kUninstallKey;
    // Drops one trailing backslash from kUninstallKey so that root + "\\" + entry below has a
    // single separator.
    if (!root.empty() && root.back() == L'\\') root.pop_back();
    if (OpenMachineKey32(root, KEY_READ, uninstall) != ERROR_SUCCESS) return std::wstring();
    std::vector<std::wstring> entries;
    EnumerateSubKeys(uninstall.get(), entries);
    for (const std::wstring& entry : entries) {
        UniqueHKey key;
        if (OpenMachineKey32(root + L"\\" + entry, KEY_READ, key) != ERROR_SUCCESS) continue;
        std::wstring name;
        // The name must equal displayName exactly, case included. An entry that matches but has
        // neither uninstall string is passed over, and the search goes on to the next entry.
        if (ReadRegistryString(key.get(), L"DisplayName", name) != ERROR_SUCCESS || name != displayName) continue;
        std::wstring command;
        if (ReadRegistryString(key.get(), L"QuietUninstallString", command) == ERROR_SUCCESS && !command.empty()) {
            return command;
        }
        if (ReadRegistryString(key.get(), L"UninstallString", command) == ERROR_SUCCESS && !command.empty()) {
            return command;
        }
    }
    return std::wstring();
}

}  // namespace

void UninstallMsi(const std::wstring& item) {
    std::wstring command;
    // A leading "{" marks a product code and skips the registry lookup, so "{ABC}" becomes
    // "MsiExec.exe /X{ABC} /quiet".
    if (!item.empty() && item.front() == L'{') {
        command = L"MsiExec.exe /X" + item + L" /quiet";
    } else {
        command = FindUninstallString(item);
        if (command.empty()) return;
        // Both searches are case-sensitive, so "msiexec.exe" is refused. " /quiet" is appended
        // only when it is absent, so a quiet string that already has it is not doubled.
        if (command.find(L"MsiExec.exe") == std::wstring::npos) {
            LogInfo(L"Cannot find uninstall string including MsiExec.exe, ");
            return;
        }
        if (command.find(L"/quiet") == std::wstring::npos) command += L" /quiet";
    }

    // CreateProcessW may write into its command-line buffer, so it gets a writable, NUL-terminated
    // copy of the command.
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    // With no application name, the first token of the line names the program, and handles are not
    // inherited.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        LogInfo(L"uninstallMSI %s, exit code: %d", item.c_str(), -1);
        return;
    }
    // The wait that follows has no timeout, so this call blocks until msiexec ends. The exit code
    // is only logged, never returned.
    ProcessHandles process;
    process.Adopt(started);
    ::WaitForSingleObject(process.process.get(), INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.process.get(), &code);
    LogInfo(L"uninstallMSI %s, exit code: %d", item.c_str(), static_cast<int>(code));
}

}  // namespace orva
