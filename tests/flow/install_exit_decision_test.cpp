// What a worker's result means, in the manner of an exit-code table: the prerequisites' exit-code
// tables (3010 and 1641 ask for a restart), the runtimes whose failure stops the run, setups and
// zip packages, the worker's self-reporting setups, and uninstallations.
#include "flow/install_exit_decision.h"

#include <gtest/gtest.h>

#include <string>

namespace orva {
namespace {

// "ok", "failed" or "-", then the effects the decision names.
std::string Line(const InstallExitDecision& d) {
    std::string line = d.result == StepResult::Succeeded ? "ok" : d.result == StepResult::Failed ? "failed" : "-";
    const struct {
        bool on;
        const char* name;
    } effects[] = {
        {d.restartRequired, "restart"}, {d.prerequisiteFailed, "prerequisiteFailed"},
        {d.logsRestartCode, "logRestart"}, {d.logsErrorCode, "logCode"},
        {d.logsSystemError, "logSystemError"}, {d.repliesSuccess, "reply10"},
        {d.completes, "complete"}, {d.fails, "fails"},
    };
    for (const auto& effect : effects) {
        if (effect.on) line += std::string(" ") + effect.name;
    }
    return line;
}

InstallData Package(std::int32_t installType, const wchar_t* name) {
    InstallData data;
    data.InstallType = installType;
    data.Name = name;
    if (installType == kInstallTypePrerequisite || installType == kInstallTypePrerequisiteVariant) {
        data.ExitCodes = {{3010, kExitCodeRestartRequired}, {1641, kExitCodeRestartRequired}, {1700, 0}, {1, 2}};
    }
    return data;
}

TEST(InstallExitDecision, ExitCodeTable) {
    constexpr std::int32_t kPre = kInstallTypePrerequisite;
    constexpr std::int32_t kVariant = kInstallTypePrerequisiteVariant;
    constexpr std::int32_t kSetup = kInstallTypeSetupProgram;
    constexpr std::int32_t kZip = kInstallTypeZip;
    const struct {
        std::int32_t installType;
        const wchar_t* name;
        int exitCode;
        bool hubWorker;
        const char* line;
    } table[] = {
        // A prerequisite's table maps an exit code to 0 success, 1 restart required, anything else
        // a failure.
        {kPre, L"runtime.exe", 1700, false, "ok reply10"},
        {kPre, L"runtime.exe", 3010, false, "ok restart logRestart reply10"},
        {kPre, L"runtime.exe", 1641, false, "ok restart logRestart reply10"},
        {kVariant, L"runtime.exe", 3010, true, "ok restart logRestart reply10"},
        {kPre, L"runtime.exe", 1, false, "failed fails"},
        {kPre, L"vc_redist.x86.exe", 1, false, "failed fails"},
        // Outside the table: accepted, unless one of the runtimes failed; a worker hears of 0.
        {kPre, L"runtime.exe", 0, false, "ok logCode"},
        {kPre, L"runtime.exe", 0, true, "ok logCode reply10"},
        {kPre, L"vc_redist.x86.exe", 0, false, "ok logCode"},
        {kPre, L"runtime.exe", 5, false, "ok logCode"},
        {kPre, L"runtime.exe", 1618, true, "ok logCode"},
        {kPre, L"VC_redist.x86.exe", 5, false, "failed prerequisiteFailed logCode fails"},
        {kPre, L"vc_redist.x64.exe", 1618, true, "failed prerequisiteFailed logCode fails"},
        {kVariant, L"ndp48-x86-x64.exe", 1603, false, "failed prerequisiteFailed logCode logSystemError fails"},
        {kPre, L"NDP48-x86-x64.exe", -1, true, "failed prerequisiteFailed logCode logSystemError fails"},
        // Setups and zip packages: 0 succeeds and deletes the downloaded file.
        {kSetup, L"OrvaPlayer.msi", 0, false, "ok reply10 complete"},
        {kZip, L"OrvaVideo.zip", 0, true, "ok reply10 complete"},
        {kSetup, L"OrvaPlayer.msi", 1618, false, "failed fails"},
        {kSetup, L"OrvaPlayer.msi", 3010, false, "failed fails"},
        {kZip, L"OrvaVideo.zip", -1, false, "failed fails"},
        {kSetup, L"OrvaPlayer.msi", 5, true, "failed fails"},
        // A worker accepts whatever the setups named by a number from 80000 starting with "8"
        // report themselves.
        {kSetup, L"80123_setup.exe", 5, true, "ok reply10 complete"},
        {kSetup, L"85000.exe", -1, true, "ok reply10 complete"},
        {kSetup, L"99999.exe", 5, true, "failed fails"},
        {kSetup, L"80123_setup.exe", 5, false, "failed fails"},
        {kSetup, L"8012_setup.exe", 5, true, "failed fails"},
        {kSetup, L"79999.exe", 5, true, "failed fails"},
        {kZip, L"80123.zip", 5, true, "failed fails"},
        // Any other install type changes nothing.
        {7, L"other.bin", 5, false, "-"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Line(DecideInstallExit(Package(row.installType, row.name), row.exitCode, row.hubWorker)), row.line)
            << "type " << row.installType << ", exit code " << row.exitCode << ", worker " << row.hubWorker;
    }
}

TEST(InstallExitDecision, AnUninstallationSucceedsOnlyWithZero) {
    const struct {
        int exitCode;
        hub::Reply reply;
        bool succeeded;
    } table[] = {
        {0, hub::kReplyUninstallSucceeded, true},
        {-1, hub::kReplyUninstallFailed, false},
        {1603, hub::kReplyUninstallFailed, false},
        {3010, hub::kReplyUninstallFailed, false},
    };
    for (const auto& row : table) {
        const UninstallExitDecision decision = DecideUninstallExit(row.exitCode);
        EXPECT_EQ(decision.reply, row.reply) << row.exitCode;
        EXPECT_EQ(decision.succeeded, row.succeeded) << row.exitCode;
    }
}

}  // namespace
}  // namespace orva
