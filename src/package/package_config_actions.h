// The system operations that package configurations ask for: commands through the command
// processor, COM server registration, Windows Installer removal, ending processes, restarting
// Windows Explorer, firewall rules, and the small decisions behind some of them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orva {

// Starts "cmd.exe /c "<command>"" hidden. Without wait: 1 once started. With wait: waits up to
// 30 seconds and returns the exit code (logged as "run cmd: %s, ret: %d"). -1 when it cannot start.
int RunCmd(const std::wstring& command, bool wait);

// Starts "regsvr32 /s "<path>"" ("/u /s" to unregister) with the verb "runas"; waits for it to
// end at most waitMs (0: not at all). False when the start fails (logged).
bool RegisterServer(const std::wstring& path, bool unregister, unsigned long waitMs = 0);

// How long an unregistration is waited for before the server's file is deleted.
constexpr unsigned long kUnregisterBeforeDeleteWaitMs = 30000;

// Removes a Windows Installer product: an item starting with "{" is a product code, anything
// else a display name looked up among the uninstall entries. Waits for msiexec to end.
void UninstallMsi(const std::wstring& item);

// Ends every process whose main module's base name equals one of the names (case-sensitive),
// with exit code 0, waiting up to a second for each.
void TerminateProcessesByName(const std::vector<std::wstring>& names);

// Ends Windows Explorer and starts it again in the user's session. False when the session of
// the installer cannot be determined (logged "Error: Unable to get user session ID").
bool RestartExplorer();

// Adds an allow rule for the program in all profiles; false for an empty name or path, or when
// the firewall objects cannot be created.
bool AddApplicationToFirewallExceptionList(const std::wstring& name, const std::wstring& path);
// Removes the rule with that name; false only for an empty name.
bool RemoveApplicationToFirewallExceptionList(const std::wstring& name);

// True on a processor without SSE4.1 and SSE4.2 that is not an AMD processor with SSE4a: the
// face-recognition runtime then needs its fallback files ("checkfrsdk").
bool CpuNeedsFrSdkFallback();
// Copies each existing source over its destination; nothing when the lists differ in length
// (logged "invalid checkfrsdk item").
void CopyFrSdkFiles(const std::vector<std::wstring>& sources, const std::vector<std::wstring>& destinations);

// The browser-emulation value for a browser engine (mshtml.dll) version text: 7000, 8000, 9000
// or 10000 for those major versions, 11000 for any other; the fallback when the text is empty.
DWORD BrowserEmulationValue(const std::wstring& engineVersion, DWORD fallback);

}  // namespace orva
