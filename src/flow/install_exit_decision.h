// What a worker's result means for the run, apart from what is done about it: the exit-code
// table of a prerequisite (success, restart required, failure), the runtimes whose failure stops
// the run, the setups that report to the hub themselves, and the result of an uninstallation.
#pragma once

#include "config/action.h"
#include "flow/hub_protocol.h"

namespace orva {

enum class StepResult { Unchanged, Succeeded, Failed };

struct InstallExitDecision {
    // Sets the run's last-step result (the exit code follows from it).
    StepResult result = StepResult::Unchanged;
    bool restartRequired = false;     // the run ends with a restart required
    bool prerequisiteFailed = false;  // a runtime (.NET, the C++ redistributable) failed
    // Log lines, in this order: "Install Complete - is restart code.", "ERROR CODE:%d dataname:%s"
    // and the .NET failure with the system's text of the code.
    bool logsRestartCode = false;
    bool logsErrorCode = false;
    bool logsSystemError = false;
    bool repliesSuccess = false;  // reply 10 to the hub
    // "Install Complete." and the downloaded setup or package is deleted.
    bool completes = false;
    // The failure handling follows with the worker's exit code (install_failure_decision.h).
    bool fails = false;
};

// `exitCode` is the worker's result: 0 success, -1 a worker failure, otherwise an error code or
// the setup program's exit code.
InstallExitDecision DecideInstallExit(const InstallData& data, int exitCode, bool hubWorker);

struct UninstallExitDecision {
    hub::Reply reply = hub::kReplyUninstallSucceeded;
    bool succeeded = false;  // the run's last-step result
};

// Uninstall actions carry install type 0 but no exit-code table: the prerequisite rules would
// count a failed removal as a success.
UninstallExitDecision DecideUninstallExit(int exitCode);

}  // namespace orva
