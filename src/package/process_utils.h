// Starting helper programs hidden and waiting for them.
#pragma once

#include <string>

namespace orva {

// Waits at most three minutes for the programs below.
constexpr unsigned long kHelperWaitMs = 180000;

// ShellExecuteExW without a verb, hidden; the exit code (259 while it still runs after the
// wait), or -1 when it cannot be started.
int RunHiddenAndWait(const std::wstring& file, const std::wstring& parameters);

// Runs a script through the command processor: cmd.exe /c ""script" arguments". Exit code or -1.
int RunScriptWithCmd(const std::wstring& script, const std::wstring& arguments);

}  // namespace orva
