// Whole silent runs with a local configuration beside the executable: the plan that the
// configuration gives is logged step by step, and a broken configuration takes the
// configuration-error path to the error page.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "package/archive_fixtures.h"
#include "base/md5.h"
#include "package/uninstall_registration.h"
#include "support/installer_log_reader.h"
#include "support/registry_fixture.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva {
namespace {

// Upper bound for one child run; when it passes, WaitForExit gives no value and the exit code
// stays 1234.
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

// The default exitCode of 1234 matches the value used when the child does not end in time.
struct RunResult {
    int exitCode = 1234;
    std::wstring log;
};

// Copies the installer into a scratch folder and writes the configuration into the "OrvaInstaller"
// folder beside it; the work folder is cleared so that the newest log belongs to this run.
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

// Searching from the position of the previous match checks the order; a missing earlier line gives
// npos, and a search from npos also fails, so later lines fail with it.
size_t Find(const std::wstring& log, const std::wstring& text, size_t from = 0) { return log.find(text, from); }

TEST(LocalConfiguration, PlanIsLoggedInOrderAndTheRunEndsOnTheErrorPage) {
    const RunResult run = RunWithLocalConfiguration(kOneProduct, L"pt_flow_plan");
    EXPECT_EQ(run.exitCode, -1) << "nothing was installed";
    const std::wstring& log = run.log;
    const size_t found = Find(log, L"Local ini file found Succ.\r\n");
    // Only the step numbers, ids and type numbers are matched, each found after the one before it.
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
    // The broken plan fails validation before any of its steps is logged.
    EXPECT_EQ(Find(run.log, L"type:9 "), std::wstring::npos) << "nothing of the broken plan runs";
}

// "/installid" names the work folder (and a scratch folder deleted with its tree): an id that
// leads out of "OrvaInstaller" is refused, and the run keeps to the default id's folder.
TEST(LocalConfiguration, InstallerIdThatLeavesTheWorkFolderIsRefused) {
    // A folder next to the work folders under the temporary folder, holding one file that the run
    // must leave alone.
    const std::wstring victim = test::TempFolder() + L"\\OrvaVictim";
    DeleteTree(victim);
    N_CreateFolder(victim);
    test::WriteAllBytes(victim + L"\\keep.txt", "keep");
    test::ScratchFolder app(L"flow-hostile-id");
    const std::wstring exe = app / L"OrvaInstaller.exe";
    ASSERT_TRUE(::CopyFileW(test::InstallerPath().c_str(), exe.c_str(), FALSE));
    app.Write(L"OrvaInstaller\\OrvaInstaller.ini", kBroken);
    // The refused id makes the run fall back to the default id's work folder, so that folder is
    // cleared and its log is the one read.
    test::ClearWorkFolder(L"kestrelapp2026");

    test::TestProcess process = test::TestProcess::Start(exe, L"/silent /installid ..\\OrvaVictim");
    EXPECT_EQ(process.WaitForExit(kRunTimeoutMs).value_or(1234), -1);
    const std::wstring log = test::NewestLogText(L"kestrelapp2026");
    EXPECT_NE(Find(log, L"installer id refused, it cannot be a folder name; the default id is used: ..\\OrvaVictim"),
              std::wstring::npos)
        << WideToUtf8(log);
    std::vector<std::wstring> files;
    FindFiles(victim, L"", 6, files, true, false);
    // Afterwards only keep.txt is there: the run created and deleted nothing in the folder that
    // the id pointed to.
    EXPECT_EQ(files, std::vector<std::wstring>{victim + L"\\keep.txt"}) << "nothing of the run went there";
    DeleteTree(victim);
}

// A package in the local "OrvaInstaller" folder beside the executable (often the user's Downloads
// folder), or one that "url" names on disk, stands in for the download: with an "md5" in the
// configuration it is verified before it is unpacked, and a mismatch fails like a download.
TEST(LocalConfiguration, StandInPackagesAreVerifiedBeforeTheyAreUnpacked) {
    test::ScratchFolder app(L"flow-standin");
    const std::wstring exe = app / L"OrvaInstaller.exe";
    ASSERT_TRUE(::CopyFileW(test::InstallerPath().c_str(), exe.c_str(), FALSE));
    const std::wstring package = app / L"OrvaInstaller\\OrvaStandIn.zip";
    N_CreateFolder(app / L"OrvaInstaller");
    // A small archive with one entry placed in the local "OrvaInstaller" folder, from which it is
    // used in place of a download.
    ASSERT_TRUE(test::WriteZip(package, {{"StandIn/StandIn.exe", "not really a program"}}));
    const std::wstring elsewhere = app / L"Elsewhere.zip";
    // A byte copy of the same archive for the case in which "url" names a path on disk; it has the
    // same digest.
    ASSERT_TRUE(::CopyFileW(package.c_str(), elsewhere.c_str(), FALSE));
    const std::string digest = WideToUtf8(Md5OfFile(package));
    // A digest in the right form that matches neither archive.
    const std::string wrong = "0123456789abcdef0123456789abcdef";
    // The host in this address refuses connections, so only the copy in the local folder can
    // satisfy it.
    const std::string fromFolder = "url=http://127.0.0.1:9/OrvaStandIn.zip\r\n";
    const std::string fromPath = "url=" + WideToUtf8(elsewhere) + "\r\n";

    const struct {
        const char* name;
        std::string url;
        std::string md5;
        int exitCode;
    } cases[] = {
        {"local folder, wrong digest", fromFolder, wrong, -1},
        {"path in url, wrong digest", fromPath, wrong, -1},
        {"local folder, right digest", fromFolder, digest, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RegisteredProducts registry;
        // A new install target for each case, so a file left by one case cannot count for the
        // next.
        test::ScratchFolder target(L"flow-standin-target");
        app.Write(L"OrvaInstaller\\OrvaInstaller.ini",
                  "[setup]\r\nproductionname=Orva Test Suite\r\n[action_standin]\r\nfilename=OrvaStandIn.zip\r\n" +
                      c.url + "uninstallid=Orva StandIn Test\r\ndisplayname=Orva StandIn Test\r\nmainfile=StandIn.exe\r\n"
                      "id=standin\r\nmd5=" + c.md5 + "\r\n");
        test::ClearWorkFolder(L"pt_flow_standin");
        test::TestProcess process =
            test::TestProcess::Start(exe, L"/silent /installid pt_flow_standin /installpath \"" + target.path() + L"\"");
        EXPECT_EQ(process.WaitForExit(kRunTimeoutMs).value_or(1234), c.exitCode);
        const std::wstring log = test::NewestLogText(L"pt_flow_standin");
        const bool installed = c.exitCode == 0;
        // Only the right digest installs; a wrong one is logged as a mismatch and stops the run
        // before unpacking, leaving no file and no registration.
        EXPECT_EQ(Find(log, L"does not match its MD5") == std::wstring::npos, installed) << WideToUtf8(log);
        EXPECT_EQ(Find(log, L"start unzip file") != std::wstring::npos, installed);
        EXPECT_EQ(FileExists(target / L"Orva StandIn Test\\StandIn.exe"), installed);
        EXPECT_EQ(!GetInstallLocation(L"Orva StandIn Test").empty(), installed);
        if (installed) {
            // The installed product is removed again so that the registry holds nothing of it
            // after the test.
            EXPECT_EQ(UninstallProduct(L"Orva StandIn Test", L""), 0u);
        }
    }
}

}  // namespace
}  // namespace orva
