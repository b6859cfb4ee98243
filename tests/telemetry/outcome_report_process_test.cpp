// Whole interactive runs that install a small local package and report their outcome: the local
// service records the report and decrypts it with the same secret (tools/test_service). The
// account server comes from the hub's settings file, which these tests point at the service.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "package/archive_fixtures.h"
#include "package/md5.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"
#include "support/installer_log_reader.h"
#include "support/registry_fixture.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "support/test_service.h"
#include "support/window_driver.h"

namespace orva {
namespace {

constexpr DWORD kWindowTimeoutMs = 30000;
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;
constexpr wchar_t kProductId[] = L"Orva Report Test";

// The hub's settings file names the account server for one test and is put back afterwards.
class AccountServer {
public:
    explicit AccountServer(const std::wstring& server) {
        wchar_t appData[MAX_PATH] = {};
        ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
        path_ = std::wstring(appData) + L"\\Orva\\Orva Hub\\OrvaHubSettings.json";
        had_ = ReadFileBytes(path_, saved_);
        N_CreateFolder(SplitParentLeaf(path_).first);
        test::WriteAllBytes(path_, "{\"accountServer\": \"" + WideToUtf8(server) + "\"}");
    }
    ~AccountServer() {
        if (had_) {
            test::WriteAllBytes(path_, saved_);
        } else {
            ::DeleteFileW(path_.c_str());
        }
    }
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

private:
    std::wstring path_;
    bool had_ = false;
    std::string saved_;
};

// A copy of the installer with a local configuration and its package beside it: one zip product
// that installs into the scratch folder given with /installpath.
class LocalSuite {
public:
    LocalSuite() : app_(L"report-app"), target_(L"report-target") {
        exe_ = app_ / L"OrvaInstaller.exe";
        EXPECT_TRUE(::CopyFileW(test::InstallerPath().c_str(), exe_.c_str(), FALSE));
        N_CreateFolder(app_ / L"OrvaInstaller");
        const std::wstring package = app_ / L"OrvaInstaller\\OrvaReport.zip";
        EXPECT_TRUE(test::WriteZip(package, {{"Report/Report.exe", "not really a program"}}));
        app_.Write(L"OrvaInstaller\\OrvaInstaller.ini",
                   "[setup]\r\nproductionname=Orva Report Suite\r\n[action_report]\r\nfilename=OrvaReport.zip\r\n"
                   "url=http://127.0.0.1:9/OrvaReport.zip\r\nuninstallid=Orva Report Test\r\n"
                   "displayname=Orva Report Test\r\nmainfile=Report.exe\r\nid=report\r\nmd5=" +
                       WideToUtf8(Md5OfFile(package)) + "\r\n");
    }
    ~LocalSuite() { UninstallProduct(kProductId, L""); }

    const std::wstring& exe() const { return exe_; }
    std::wstring Arguments(const std::wstring& installerId) const {
        return L"/accepteula /nomutexcheck /installid " + installerId + L" /installpath \"" + target_.path() + L"\"";
    }

private:
    test::RegisteredProducts registry_;
    test::ScratchFolder app_;
    test::ScratchFolder target_;
    std::wstring exe_;
};

bool WaitForLog(const std::wstring& installerId, const std::wstring& text) {
    const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
    while (::GetTickCount64() < deadline) {
        if (test::NewestLogText(installerId).find(text) != std::wstring::npos) return true;
        ::Sleep(100);
    }
    return false;
}

nlohmann::json WaitForReports(test::TestService& service, size_t count) {
    const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
    nlohmann::json reports = service.Requests("/api/stat");
    while (reports.size() < count && ::GetTickCount64() < deadline) {
        ::Sleep(100);
        reports = service.Requests("/api/stat");
    }
    return reports;
}

// A finished installation reports once, at its end; closing the window afterwards sends nothing
// more. The service decrypts the record to the event name and the outcome.
TEST(OutcomeReport, AFinishedInstallationReportsOnceWithItsOutcome) {
    ORVA_REQUIRE_TEST_SERVICE();
    test::TestService& service = test::TestService::Get();
    service.Reset("/api/stat");
    AccountServer server(service.HttpsUrl(""));
    LocalSuite suite;
    test::ClearWorkFolder(L"ptreport");
    test::TestProcess process = test::TestProcess::Start(suite.exe(), suite.Arguments(L"ptreport"));
    HWND window = test::WaitForWindow({process.id(), kMainWindowTitle, L"", true}, kWindowTimeoutMs);
    ASSERT_NE(window, nullptr);

    const nlohmann::json reports = WaitForReports(service, 1);
    ASSERT_EQ(reports.size(), 1u) << WideToUtf8(test::NewestLogText(L"ptreport"));
    EXPECT_EQ(reports[0]["method"], "POST");
    EXPECT_EQ(reports[0]["stat"], "{\"event\":{\"orva.installer.ptreport.orva_3_0_2_25.start\":1,"
                                  "\"orva.installer.ptreport.orva_3_0_2_25.success\":1}}");
    EXPECT_TRUE(WaitForLog(L"ptreport", L"HTTP -Succeed to send stat request, response: {\"code\":0}"));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(process.WaitForExit(kWindowTimeoutMs).has_value());
    EXPECT_EQ(service.Requests("/api/stat").size(), 1u) << "a run reports once";
    const std::wstring log = test::NewestLogText(L"ptreport");
    EXPECT_EQ(log.find(L"7c41e2b8"), std::wstring::npos) << "the secret is never logged";
}

// An account server whose connections never complete holds the end of the run for its bound
// only: the window closes, the process ends.
TEST(OutcomeReport, AnUnreachableServerDelaysTheEndOnlyByItsBound) {
    ORVA_REQUIRE_TEST_SERVICE();
    test::TestService& service = test::TestService::Get();
    AccountServer server(test::TestService::Url(L"https", service.blackholePort, ""));
    LocalSuite suite;
    test::ClearWorkFolder(L"ptreportoffline");
    test::TestProcess process = test::TestProcess::Start(suite.exe(), suite.Arguments(L"ptreportoffline"));
    HWND window = test::WaitForWindow({process.id(), kMainWindowTitle, L"", true}, kWindowTimeoutMs);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForLog(L"ptreportoffline", L"Data for send, InstallId: ptreportoffline"));

    const ULONGLONG closed = ::GetTickCount64();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(process.WaitForExit(kWindowTimeoutMs).has_value());
    EXPECT_LT(::GetTickCount64() - closed, 12000u);
    EXPECT_NE(test::NewestLogText(L"ptreportoffline").find(L"outcome report still unsent after 5000 ms"),
              std::wstring::npos);
}

}  // namespace
}  // namespace orva
