// Whole silent runs with a local configuration beside the executable: the plan that the
// configuration gives is logged step by step, and a broken configuration takes the
// configuration-error path to the error page.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "support/installer_log_reader.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva {
namespace {

constexpr DWORD kRunTimeoutMs = 90000;

// A product whose package host refuses connections, so the run always ends on the error page.
constexpr char kOneProduct[] =
    "[setup]\r\nproductionname=Orva Test Suite\r\n"
    "[action_video]\r\nfilename=OrvaVideo.zip\r\nurl=http://127.0.0.1:9/OrvaVideo.zip\r\n"
    "uninstallid=Orva Video\r\ndisplayname=Orva Video\r\nmainfile=OrvaVideo.exe\r\nid=video\r\n";

// The product lacks its required "mainfile".
constexpr char kBroken[] =
    "[setup]\r\nproductionname=Orva Test Suite\r\n"
    "[action_video]\r\nfilename=OrvaVideo.zip\r\nurl=http://127.0.0.1:9/OrvaVideo.zip\r\n"
    "uninstallid=Orva Video\r\ndisplayname=Orva Video\r\nid=video\r\n";

struct RunResult {
    int exitCode = 1234;
    std::wstring log;
};

RunResult RunWithLocalConfiguration(const char* configuration, const std::wstring& installerId) {
    test::ScratchFolder app(L"flow-" + installerId);
    const std::wstring exe = app / L"OrvaInstaller.exe";
    EXPECT_TRUE(::CopyFileW(test::InstallerPath().c_str(), exe.c_str(), FALSE));
    app.Write(L"OrvaInstaller\\OrvaInstaller.ini", configuration);
    test::ClearWorkFolder(installerId);

    test::TestProcess process = test::TestProcess::Start(exe, L"/silent /installid " + installerId);
    RunResult run;
    run.exitCode = process.WaitForExit(kRunTimeoutMs).value_or(1234);
    run.log = test::NewestLogText(installerId);
    return run;
}

size_t Find(const std::wstring& log, const std::wstring& text, size_t from = 0) { return log.find(text, from); }

TEST(LocalConfiguration, PlanIsLoggedInOrderAndTheRunEndsOnTheErrorPage) {
    const RunResult run = RunWithLocalConfiguration(kOneProduct, L"pt_flow_plan");
    EXPECT_EQ(run.exitCode, -1) << "nothing was installed";
    const std::wstring& log = run.log;
    const size_t found = Find(log, L"Local ini file found Succ.\r\n");
    const size_t step0 = Find(log, L"current step:0 id:video type:9 ", found);
    const size_t step1 = Find(log, L"current step:1 id:video type:13 ", step0);
    const size_t step2 = Find(log, L"current step:2 id: type:14 ", step1);
    const size_t start = Find(log, L"Start Install Action", step2);
    EXPECT_NE(found, std::wstring::npos) << WideToUtf8(log);
    EXPECT_NE(step0, std::wstring::npos);
    EXPECT_NE(step1, std::wstring::npos);
    EXPECT_NE(step2, std::wstring::npos);
    EXPECT_NE(start, std::wstring::npos);
    EXPECT_NE(Find(log, L"----------------download_data-----------------\n UpdateType:"), std::wstring::npos);
    EXPECT_NE(Find(log, L"----------------internal download data-----------------\n UpdateType:"), std::wstring::npos);
}

TEST(LocalConfiguration, BrokenConfigurationTakesTheConfigurationErrorPath) {
    const RunResult run = RunWithLocalConfiguration(kBroken, L"pt_flow_broken");
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_NE(Find(run.log, L"type:16 "), std::wstring::npos) << WideToUtf8(run.log);
    EXPECT_NE(Find(run.log, L"Ini Error - User skip"), std::wstring::npos);
    EXPECT_EQ(Find(run.log, L"type:9 "), std::wstring::npos) << "nothing of the broken plan runs";
}

}  // namespace
}  // namespace orva
