// Silent runs against hosts that never finish end in bounded time, on the error page, with the
// failure exit code and a log line that names the bound; an honest slow host is waited for.
#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "flow/demo_suite_fixture.h"
#include "support/transfer_limits.h"

namespace orva::test {
namespace {

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

size_t Occurrences(const std::wstring& text, const std::wstring& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// With the tests' bounds (1 s to connect, 1 s more for the answer, 1 KiB/s over 1 s) one attempt
// of a transfer takes at most 2 x (1 + 1) + 1 = 5 s: the engine's send, then its fallback's whole
// attempt. A silent run makes one attempt at the configuration and three at a package; the rest
// of the budget is the run itself (start, update check, outcome report) on a loaded machine.
constexpr DWORD kAttemptMs = 5000;
constexpr DWORD kRunOverheadMs = 20000;

class BoundedRun : public DemoSuite {
protected:
    void SetUp() override {
        DemoSuite::SetUp();
        if (HasFatalFailure()) return;
        prefix_ = TestService::Get().FreshPrefix();
    }

    // A file of the service, served with the given faults, one per attempt (the last repeats).
    std::string FaultyFile(const std::string& name, std::vector<nlohmann::json> faults) {
        const std::string path = prefix_ + "/" + name;
        EXPECT_TRUE(TestService::Get().PutFile(path.substr(std::string("/files/").size()), PatternBytes(200000, 3)));
        SetFaults(path, std::move(faults));
        return path;
    }

    static void SetFaults(const std::string& path, std::vector<nlohmann::json> faults) {
        for (auto& fault : faults) {
            if (fault.contains("location")) fault["location"] = path;
        }
        EXPECT_TRUE(TestService::Get().SetFaultList(path, nlohmann::json(faults), true));
    }

    ScopedTransferLimits limits_{[] {
        TransferLimits limits = ShortTransferLimits();
        limits.headerSeconds = 1;
        return limits;
    }()};
    std::string prefix_;
};

const nlohmann::json kRedirectToItself = {{"status", 302}, {"location", "self"}};
const nlohmann::json kDrip = {{"drip", 0.3}};
const nlohmann::json kSilenceBeforeTheAnswer = {{"stall_before_headers", 30}};
const nlohmann::json kSilenceInTheBody = {{"stall_after", 3000}, {"stall_seconds", 30}};

TEST_F(BoundedRun, APackageHostThatNeverFinishesEndsTheSilentRunOnTheErrorPage) {
    const SuiteConfiguration base = Configuration();
    const struct {
        const char* label;
        const wchar_t* installerId;
        std::function<std::wstring()> url;  // sets up the host's faults
        std::vector<std::wstring> logLines;  // with how often each is logged
        std::vector<size_t> counts;
    } cases[] = {
        {"a drip, then silence before the answer, then silence in the body (one fault per attempt)",
         L"pt-bound-package",
         [&] {
             return TestService::Get().HttpUrl(
                 FaultyFile("drip-stall.zip", {kDrip, kSilenceBeforeTheAnswer, kSilenceInTheBody}));
         },
         {L"Transfer stopped, no answer within 2 s", L"Transfer stopped, fewer than 1024 bytes in 1 s"},
         {2, 1}},
        {"a redirect to itself", L"pt-bound-loop",
         [&] { return TestService::Get().HttpUrl(FaultyFile("loop.zip", {kRedirectToItself})); },
         {L"Transfer stopped, more than 10 redirects"},
         {3}},
        {"a host that never accepts the connection", L"pt-bound-blackhole",
         [&] { return TestService::Url(L"http", TestService::Get().blackholePort, "/never.zip"); },
         {L"Transfer stopped, no answer within 2 s"},
         {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SuiteConfiguration configuration = base;
        configuration.Keep({"action_hub"}).Set("action_hub", "url", WideToUtf8(c.url()));
        const DWORD start = ::GetTickCount();
        const DemoRun run = InstallSilently(c.installerId, configuration);
        const DWORD elapsed = ::GetTickCount() - start;
        EXPECT_LT(elapsed, 3 * kAttemptMs + kRunOverheadMs);
        EXPECT_EQ(run.exitCode, -1) << WideToUtf8(run.log);
        for (size_t i = 0; i < c.logLines.size(); ++i) {
            EXPECT_EQ(Occurrences(run.log, c.logLines[i]), c.counts[i]) << WideToUtf8(c.logLines[i]);
        }
        EXPECT_EQ(Occurrences(run.log, L"Handling Download Failed.\r\n"), 3u) << "three attempts";
        EXPECT_TRUE(Has(run.log, L"Handling Download Valiable Failed - skip.\r\n"));
        std::printf("[ bounded  ] %s: %lu ms\n", c.label, static_cast<unsigned long>(elapsed));
    }
}

TEST_F(BoundedRun, AConfigurationHostThatNeverFinishesEndsTheSilentRun) {
    const struct {
        const char* label;
        const wchar_t* installerId;
        std::vector<nlohmann::json> faults;
        std::wstring logLine;
    } cases[] = {
        {"a drip", L"ptboundinidrip", {kDrip}, L"Transfer stopped, no answer within 2 s"},
        {"silence before the answer", L"ptboundinistall", {kSilenceBeforeTheAnswer},
         L"Transfer stopped, no answer within 2 s"},
        {"a redirect to itself", L"ptboundiniloop", {kRedirectToItself}, L"Transfer stopped, more than 10 redirects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = "/api/install/" + WideToUtf8(c.installerId);
        TestService::Get().Reset(path);
        Publish(c.installerId, Configuration());
        SetFaults(path, c.faults);
        const DWORD start = ::GetTickCount();
        const DemoRun run = RunAndWait(InstallerPath(), std::wstring(L"/silent /installid ") + c.installerId, c.installerId);
        const DWORD elapsed = ::GetTickCount() - start;
        EXPECT_LT(elapsed, kAttemptMs + kRunOverheadMs);
        EXPECT_EQ(run.exitCode, -1) << WideToUtf8(run.log);
        EXPECT_TRUE(Has(run.log, c.logLine)) << WideToUtf8(run.log);
        EXPECT_TRUE(Has(run.log, L"Ini Error - User skip"));
        std::printf("[ bounded  ] configuration, %s: %lu ms\n", c.label, static_cast<unsigned long>(elapsed));
        TestService::Get().Reset(path);
    }
}

}  // namespace
}  // namespace orva::test
