// Whole interactive runs that install a small local package and report their outcome: the local
// service records the report and decrypts it with the same secret (tools/test_service). The
// account server comes from the hub's settings file, which these tests point at the service.
#include <gtest/gtest.h>

#include "support/window_driver.h"
#include "telemetry/installer_run_fixture.h"

namespace orva {
namespace {

using test::kMainWindowTitle;
using test::kRunWaitMs;

// A finished installation reports once, at its end; closing the window afterwards sends nothing
// more. The service decrypts the record to the event name and the outcome.
TEST(OutcomeReport, AFinishedInstallationReportsOnceWithItsOutcome) {
    ORVA_REQUIRE_TEST_SERVICE();
    test::TestService& service = test::TestService::Get();
    service.Reset("/api/stat");
    test::AccountServer server(service.HttpsUrl(""));
    test::LocalSuite suite;
    test::ClearWorkFolder(L"ptreport");
    test::TestProcess process = test::TestProcess::Start(suite.exe(), suite.Arguments(L"ptreport"));
    HWND window = test::WaitForWindow({process.id(), kMainWindowTitle, L"", true}, kRunWaitMs);
    ASSERT_NE(window, nullptr);

    const nlohmann::json reports = test::WaitForRequests(service, "/api/stat", 1);
    ASSERT_EQ(reports.size(), 1u) << WideToUtf8(test::NewestLogText(L"ptreport"));
    EXPECT_EQ(reports[0]["method"], "POST");
    EXPECT_EQ(reports[0]["stat"], "{\"event\":{\"orva.installer.ptreport.orva_3_0_2_25.start\":1,"
                                  "\"orva.installer.ptreport.orva_3_0_2_25.success\":1}}");
    EXPECT_TRUE(test::WaitForLog(L"ptreport", L"HTTP -Succeed to send stat request, response: {\"code\":0}"));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(process.WaitForExit(kRunWaitMs).has_value());
    EXPECT_EQ(service.Requests("/api/stat").size(), 1u) << "a run reports once";
    const std::wstring log = test::NewestLogText(L"ptreport");
    EXPECT_EQ(log.find(L"7c41e2b8"), std::wstring::npos) << "the secret is never logged";
}

// An account server whose connections never complete holds the end of the run for its bound
// only: the window closes, the process ends.
TEST(OutcomeReport, AnUnreachableServerDelaysTheEndOnlyByItsBound) {
    ORVA_REQUIRE_TEST_SERVICE();
    test::TestService& service = test::TestService::Get();
    test::AccountServer server(test::TestService::Url(L"https", service.blackholePort, ""));
    test::LocalSuite suite;
    test::ClearWorkFolder(L"ptreportoffline");
    test::TestProcess process = test::TestProcess::Start(suite.exe(), suite.Arguments(L"ptreportoffline"));
    HWND window = test::WaitForWindow({process.id(), kMainWindowTitle, L"", true}, kRunWaitMs);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::WaitForLog(L"ptreportoffline", L"Data for send, InstallId: ptreportoffline"));

    const ULONGLONG closed = ::GetTickCount64();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(process.WaitForExit(kRunWaitMs).has_value());
    EXPECT_LT(::GetTickCount64() - closed, 12000u);
    EXPECT_NE(test::NewestLogText(L"ptreportoffline").find(L"outcome report still unsent after 5000 ms"),
              std::wstring::npos);
}

}  // namespace
}  // namespace orva
