#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/main_dlg_messages.h"
#include "install_worker_fixture.h"
#include "support/log_capture.h"
#include "package/install_worker.h"
#include "base/text_utils.h"

namespace orva {
namespace {

// The one upgrade code for which TARGETDIR is added in progress mode 1.
constexpr wchar_t kTargetDirUpgradeCode[] = L"{55CC0C0C-3340-46ED-9A4E-CE746FB2A0FB}";

// The setup stand-in copied under the given name.
std::wstring SetupNamed(const test::ScratchFolder& folder, const std::wstring& name) {
    const std::wstring path = folder / name;
    ::CopyFileW(test::TestSetupPath().c_str(), path.c_str(), FALSE);
    return path;
}

Action SetupAction(const std::wstring& file, const std::wstring& parameters) {
    Action action = MakeAction(kActionInstallPackage);
    action.install_data.InstallType = kInstallTypeSetupProgram;
    action.install_data.FilePath = file;
    // The display name is the file's leaf name, which is how the vcredist cases are recognised.
    action.install_data.Name = SplitParentLeaf(file).second;
    action.install_data.CommandLineParameter = parameters;
    return action;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

TEST(InstallSetupProgram, ExitCodes) {
    test::ScratchFolder folder(L"setup-exit");
    const struct {
        const wchar_t* fileName;
        const wchar_t* exitCode;
        int result;
    } cases[] = {
        {L"vcredist_x86.exe", L"1638", 0},   {L"vc_redist.x64.exe", L"1638", 0}, {L"other.exe", L"1638", 1638},
        {L"VCREDIST_X86.exe", L"1638", 1638}, {L"other.exe", L"1618", 1618},    {L"vcredist_x86.exe", L"3010", 3010},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        const WorkerResult result =
            InstallSetupProgram({SetupAction(SetupNamed(folder, c.fileName), c.exitCode), folder.path(), 0, {}});
        // The status stays 0 even when the setup's exit code is not zero; the exit code goes in
        // result.
        EXPECT_EQ(result.status, 0) << WideToUtf8(c.fileName);
        EXPECT_EQ(result.result, c.result) << WideToUtf8(c.fileName) << " " << WideToUtf8(c.exitCode);
        EXPECT_TRUE(log.Has(L"Debug", std::wstring(L"Exec exitcode=") + c.exitCode));
        // The "set it as successful" line is logged exactly when the 1638 mapping applied.
        EXPECT_EQ(log.Has(L"Debug", L"install vcredist returns 1638, set it as successful."), c.result == 0);
    }
}

// Pass 1 with the parameters, pass 2 with the repair parameters; TARGETDIR only for the one
// upgrade code in progress mode 1. The last pass's exit code counts.
TEST(InstallSetupProgram, PassesAndTargetDir) {
    test::ScratchFolder folder(L"setup-passes");
    const std::wstring record = folder / L"record.txt";
    const std::wstring setup = SetupNamed(folder, L"product.msi.exe");
    const struct {
        const char* name;
        const wchar_t* upgradeCode;
        int progressMode;
        const wchar_t* repair;  // second pass's first argument; null: no second pass
        int result;
        bool targetDir;
    } cases[] = {
        {"two passes with TARGETDIR", kTargetDirUpgradeCode, 1, L"0", 0, true},
        {"other progress mode", kTargetDirUpgradeCode, 0, L"5", 5, false},
        {"other upgrade code, one pass", L"{00000000-0000-0000-0000-000000000000}", 1, nullptr, 1618, false},
    };
    for (const auto& c : cases) {
        ::DeleteFileW(record.c_str());
        // The first pass returns 1618, so that exit code is the result only when no repair pass
        // follows.
        Action action = SetupAction(setup, L"1618 " + Quoted(record));
        action.install_data.Upgrade_code = c.upgradeCode;
        action.install_data.InstallFolder = L"Sub";
        // The repair parameters begin with the second pass's exit code, which then becomes the
        // result: "0" gives 0 and "5" gives 5.
        if (c.repair != nullptr) action.install_data.RepairParameter = c.repair + (L" " + Quoted(record));
        const WorkerResult result = InstallSetupProgram({action, folder.path(), c.progressMode, {}});
        EXPECT_EQ(result.result, c.result) << c.name;

        const std::string lines = test::ReadAllBytes(record);
        // Each pass writes one line to the record file, so the line count equals the number of
        // passes.
        const size_t passes = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
        EXPECT_EQ(passes, c.repair != nullptr ? 2u : 1u) << c.name << ": " << lines;
        // TARGETDIR is the install folder joined with InstallFolder "Sub", in quotes.
        const std::string targetDir = WideToUtf8(L" TARGETDIR=" + Quoted(folder / L"Sub"));
        size_t found = 0;
        for (size_t at = lines.find(targetDir); at != std::string::npos; at = lines.find(targetDir, at + 1)) ++found;
        // Either every pass carries TARGETDIR or none does.
        EXPECT_EQ(found, c.targetDir ? passes : 0u) << c.name << ": " << lines;
    }
}

TEST(InstallSetupProgram, NothingToRun) {
    test::ScratchFolder folder(L"setup-none");
    const std::wstring record = folder / L"record.txt";
    {
        Action satisfied = SetupAction(SetupNamed(folder, L"setup.exe"), L"7 " + Quoted(record));
        // A satisfied action returns 0 without starting the setup at all.
        satisfied.Satisfied = true;
        const WorkerResult result = InstallSetupProgram({satisfied, folder.path(), 0, {}});
        EXPECT_EQ(result.result, 0);
        EXPECT_FALSE(FileExists(record)) << "the setup ran";
    }
    {
        test::LogCapture log;
        const WorkerResult result =
            InstallSetupProgram({SetupAction(folder / L"missing.exe", L""), folder.path(), 0, {}});
        // A missing setup file gives -1 and a Debug log line, not an error entry.
        EXPECT_EQ(result.result, -1);
        EXPECT_TRUE(log.Has(L"Debug", L"setup file not found " + folder / L"missing.exe"));
    }
    {
        // Clearing the error list first lets the search below see only this case's entries.
        Errors().Clear();
        test::LogCapture log;
        // A file that is not an executable makes ShellExecuteEx fail, and its error code becomes
        // the result.
        const std::wstring broken = folder.Write(L"broken.exe", "not a program");
        const WorkerResult result = InstallSetupProgram({SetupAction(broken, L""), folder.path(), 0, {}});
        EXPECT_NE(result.result, 0);
        EXPECT_TRUE(log.Has(L"Debug", L"ShellExecuteEx Failed, ErrorCode=" + std::to_wstring(result.result)));
        const std::vector<std::wstring> texts = Errors().Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"ShellExecuteEx failed"), texts.end());
    }
}

TEST(InstallThreadProc, PostsTheOutcomeToTheWindow) {
    test::ScratchFolder folder(L"setup-thread");
    auto* start = new WorkerStart;  // no window: the message goes to this thread's queue
    start->doneMessage = WM_INSTALL_COMPLETE;
    start->input.action = SetupAction(SetupNamed(folder, L"setup.exe"), L"1641");
    start->input.installFolder = folder.path();
    test::LogCapture log;
    // Called directly rather than on a new thread, so the posted message lands in this thread's
    // queue where PeekMessageW can find it.
    EXPECT_EQ(InstallThreadProc(start), 0u);
    MSG msg = {};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_INSTALL_COMPLETE, WM_INSTALL_COMPLETE, PM_REMOVE));
    // wParam carries the status and lParam carries the setup's exit code, 1641, unchanged.
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, 1641);
    EXPECT_TRUE(log.Has(L"Debug", L"InstallThreadProc Enter"));
    EXPECT_TRUE(log.Has(L"Debug", L"InstallThreadProc Leave"));
}

}  // namespace
}  // namespace orva
