/*
 * Maps a finished step's exit code to what the run should do, without side effects of its own.
 * DecideInstallExit picks a rule by install type and returns flags that ApplyInstallExit acts on:
 * reply, log, restart, failure and cleanup. Prerequisites consult their exit-code table first and
 * are otherwise accepted unless they are required runtimes. Setup programs and zips accept only 0,
 * apart from self-reporting setups in worker mode, and uninstalls reduce to a success flag and the
 * matching reply.
 */
#include "flow/install_exit_decision.h"

#include <cwchar>

#include "base/text_utils.h"

namespace orva {

namespace {

// Worker runs accept any result of the setups whose file name is a number of 80000 or more
// starting with "8": those report their own outcome to the hub.
bool IsSelfReportingSetup(const std::wstring& name) {
    // Example: "80123x" reads its first five characters as 80123 and is accepted, while "800"
    // gives 800 and "8abc" gives 8, both refused.
    if (name.empty() || name[0] != L'8') return false;
    return std::wcstol(name.substr(0, 5).c_str(), nullptr, 10) >= 80000;
}

InstallExitDecision PrerequisiteExit(const InstallData& data, int exitCode, bool hubWorker) {
    InstallExitDecision decision;
    decision.result = StepResult::Succeeded;
    const auto handling = data.ExitCodes.find(exitCode);
    if (handling != data.ExitCodes.end()) {
        // A table entry of 0 counts the code as success, whatever the code was.
        if (handling->second == 0) {
            decision.repliesSuccess = true;
        } else if (handling->second == kExitCodeRestartRequired) {
            decision.logsRestartCode = true;
            decision.restartRequired = true;
            decision.repliesSuccess = true;
        } else if (exitCode != 0) {
            decision.result = StepResult::Failed;
            decision.fails = true;
        }
        return decision;
    }
    // A prerequisite outside its table is accepted, unless it is one of the runtimes that the
    // suite cannot run without.
    decision.logsErrorCode = true;
    const std::wstring name = LowerAscii(data.Name);
    const bool dotNet = Contains(name, L"ndp");
    // Example: a name containing "ndp" that exits with 1 fails as a prerequisite and logs the
    // system error text, and "vc_redist" fails the same way without that text.
    if (exitCode != 0 && (dotNet || Contains(name, L"vc_redist"))) {
        decision.result = StepResult::Failed;
        decision.prerequisiteFailed = true;
        decision.logsSystemError = dotNet;
        decision.fails = true;
        return decision;
    }
    // Outside worker mode no reply is requested, and a non-zero code from any other prerequisite
    // still counts as success.
    decision.repliesSuccess = hubWorker && exitCode == 0;
    return decision;
}

InstallExitDecision SetupExit(const InstallData& data, int exitCode, bool hubWorker) {
    InstallExitDecision decision;
    const bool accepted = exitCode == 0 || (hubWorker && data.InstallType == kInstallTypeSetupProgram &&
                                            IsSelfReportingSetup(data.Name));
    if (!accepted) {
        decision.result = StepResult::Failed;
        decision.fails = true;
        return decision;
    }
    decision.result = StepResult::Succeeded;
    decision.repliesSuccess = true;
    decision.completes = true;
    return decision;
}

}  // namespace

InstallExitDecision DecideInstallExit(const InstallData& data, int exitCode, bool hubWorker) {
    switch (data.InstallType) {
        case kInstallTypePrerequisite:
        case kInstallTypePrerequisiteVariant: return PrerequisiteExit(data, exitCode, hubWorker);
        case kInstallTypeSetupProgram:
        case kInstallTypeZip: return SetupExit(data, exitCode, hubWorker);
        // Other install types return a default-constructed decision.
        default: return InstallExitDecision();
    }
}

UninstallExitDecision DecideUninstallExit(int exitCode) {
    UninstallExitDecision decision;
    decision.succeeded = exitCode == 0;
    decision.reply = decision.succeeded ? hub::kReplyUninstallSucceeded : hub::kReplyUninstallFailed;
    return decision;
}

}  // namespace orva
