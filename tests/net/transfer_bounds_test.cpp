// Every transfer ends in bounded time on each of the three HTTP stacks: the engine (WinINet),
// its fallback (libcurl) and the web service client (WinHTTP), against the local test service's
// faults, with the bounds shortened through the administrator's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/curl_download.h"
#include "net/curl_proxy.h"
#include "net/transfer_watch.h"
#include "net/web_api_helper.h"
#include "support/log_capture.h"
#include "support/test_service.h"
#include "support/transfer_limits.h"
#include "transfer_owner.h"

namespace orva {
namespace {

using test::TestService;

TEST(TransferWatch, TheAnswerHasItsDeadlineAndEveryWindowItsShareOfBytes) {
    TransferLimits limits;
    limits.connectSeconds = 10;
    limits.headerSeconds = 30;
    limits.lowSpeedBytesPerSecond = 1000;
    limits.lowSpeedWindowSeconds = 60;
    struct Step {
        uint64_t atMs;
        int64_t received;
        bool headers;  // the answer's headers arrive at this step
        TransferVerdict expected;
    };
    const struct {
        const char* label;
        std::vector<Step> steps;
    } cases[] = {
        {"no answer within connect + header bounds", {{39999, 0, false, TransferVerdict::kWithin},
                                                      {40000, 0, false, TransferVerdict::kNoAnswer}}},
        {"the answer in time, then a full share per window",
         {{39000, 0, true, TransferVerdict::kWithin},
          {98999, 0, false, TransferVerdict::kWithin},
          {99000, 60000, false, TransferVerdict::kWithin},
          {159000, 120000, false, TransferVerdict::kWithin}}},
        {"one byte short in a window", {{1000, 0, true, TransferVerdict::kWithin},
                                        {61000, 59999, false, TransferVerdict::kTooSlow}}},
        {"a stall in the second window", {{1000, 0, true, TransferVerdict::kWithin},
                                          {61000, 70000, false, TransferVerdict::kWithin},
                                          {121000, 70000, false, TransferVerdict::kTooSlow}}},
        {"bytes before the answer count for nothing", {{500, 0, false, TransferVerdict::kWithin},
                                                       {1000, 100000, true, TransferVerdict::kWithin},
                                                       {61000, 100000, false, TransferVerdict::kTooSlow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TransferWatch watch(limits, 0);
        for (const Step& step : c.steps) {
            if (step.headers) watch.HeadersArrived(step.atMs, step.received);
            EXPECT_EQ(static_cast<int>(step.expected), static_cast<int>(watch.Check(step.atMs, step.received)))
                << "at " << step.atMs << " ms";
        }
    }
    // A body to send first moves the answer's deadline by its time at the low-speed rate.
    TransferWatch upload(limits, 0);
    upload.AllowUpload(30000);
    EXPECT_EQ(static_cast<int>(TransferVerdict::kWithin), static_cast<int>(upload.Check(69999, 0)));
    EXPECT_EQ(static_cast<int>(TransferVerdict::kNoAnswer), static_cast<int>(upload.Check(70000, 0)));

    TransferWatch watch(limits, 0);
    EXPECT_EQ(L"no answer within 40 s", watch.Describe(TransferVerdict::kNoAnswer));
    EXPECT_EQ(L"fewer than 60000 bytes in 60 s", watch.Describe(TransferVerdict::kTooSlow));
}

// The faults of a host that never finishes, each on a path of its own.
struct HostFault {
    const char* label;
    nlohmann::json fault;  // "location": "self" is replaced by the path itself
    const wchar_t* logged;
};

const HostFault kHostFaults[] = {
    {"a redirect to itself", {{"status", 302}, {"location", "self"}}, L"more than 10 redirects"},
    {"an answer dripping one byte at a time", {{"drip", 0.3}}, L"no answer within 2 s"},
    {"silence before the answer", {{"stall_before_headers", 30}}, L"no answer within 2 s"},
    {"a body dripping at 200 bytes a second", {{"rate", 200}}, L"fewer than 1024 bytes in 1 s"},
    {"silence in the middle of the body", {{"stall_after", 3000}, {"stall_seconds", 30}}, L"fewer than 1024 bytes in 1 s"},
};

// 1 s to connect, 1 s more for the answer, 1 KiB/s over 1 s: each fault ends an attempt within
// a few seconds; the generous margin is for a loaded machine.
constexpr DWORD kAttemptBoundMs = 2000 + 1000;
constexpr DWORD kMarginMs = 3000;

class TransferBounds : public ::testing::Test {
protected:
    void SetUp() override {
        ORVA_REQUIRE_TEST_SERVICE();
        prefix_ = service().FreshPrefix();
        SetCurlProxyText("");
    }
    static TestService& service() { return TestService::Get(); }

    // A file on the service with the fault on every request of it; returns its path.
    std::string Faulty(const std::string& name, nlohmann::json fault) {
        const std::string path = prefix_ + "/" + name;
        EXPECT_TRUE(service().PutFile(path.substr(std::string("/files/").size()), test::PatternBytes(20000, 9)));
        if (fault.contains("location")) fault["location"] = path;
        EXPECT_TRUE(service().SetFaults(path, {fault}, true));
        return path;
    }

    static TransferLimits Limits() {
        TransferLimits limits = test::ShortTransferLimits();
        limits.headerSeconds = 1;
        return limits;
    }

    // The bounds of this process only: the machine's programs (other suites' installers) keep theirs.
    test::ScopedProcessTransferLimits limits_{Limits()};
    test::LogCapture log_;
    std::string prefix_;
    test::ScratchFolder scratch_;
};

TEST_F(TransferBounds, TheEngineEndsEachFaultLikeANetworkFailureWithoutTheFallback) {
    test::TransferOwner owner;
    int n = 0;
    for (const HostFault& c : kHostFaults) {
        SCOPED_TRACE(c.label);
        const std::string path = Faulty("engine" + std::to_string(++n), c.fault);
        RequestHeader header;
        header.url = service().HttpUrl(path);
        header.target.path = scratch_.File(L"engine.bin");
        const DWORD start = ::GetTickCount();
        const int id = owner.Start(header);
        ASSERT_TRUE(owner.WaitFinished(id, 30000));
        EXPECT_LT(::GetTickCount() - start, kAttemptBoundMs + kMarginMs);
        const auto* done = owner.Finished(id);
        EXPECT_FALSE(done->readOk);
        EXPECT_TRUE(done->statusCode == 0 || done->received < done->contentLength)
            << "status " << done->statusCode << ", " << done->received << " of " << done->contentLength;
        EXPECT_FALSE(done->result.usedFallback) << "the fallback would only meet the same host";
        for (const auto& record : service().Requests(path)) {
            EXPECT_EQ("VALHTTP", test::RecordedHeader(record, "User-Agent"));
        }
        EXPECT_TRUE(log_.Has(L"Debug", std::wstring(L"Transfer stopped, ") + c.logged));
    }
    // The loop was asked once and then for each of the ten redirects it followed.
    EXPECT_EQ(11u, service().Requests(prefix_ + "/engine1").size());
}

TEST_F(TransferBounds, TheFallbackEndsEachFaultWithoutAnAnswer) {
    int n = 0;
    for (const HostFault& c : kHostFaults) {
        SCOPED_TRACE(c.label);
        const std::string path = Faulty("curl" + std::to_string(++n), c.fault);
        const DWORD start = ::GetTickCount();
        EXPECT_EQ(0, CurlDownload(service().HttpUrl(path), scratch_.File(L"curl.bin"), CurlProgressSink()));
        EXPECT_LT(::GetTickCount() - start, kAttemptBoundMs + kMarginMs);
        EXPECT_TRUE(log_.Has(L"Debug", std::wstring(L"Transfer stopped, ") + c.logged));
    }
    EXPECT_EQ(11u, service().Requests(prefix_ + "/curl1").size());
}

TEST_F(TransferBounds, TheWebServiceClientEndsEachFaultWithAFailure) {
    int n = 0;
    for (const HostFault& c : kHostFaults) {
        SCOPED_TRACE(c.label);
        const std::string path = Faulty("web" + std::to_string(++n), c.fault);
        std::wstring headers;
        std::string body;
        const DWORD start = ::GetTickCount();
        EXPECT_FALSE(WebAPIHelper::Request(service().HttpsUrl(path), std::string(), headers, body, L"Get", L""));
        EXPECT_LT(::GetTickCount() - start, kAttemptBoundMs + kMarginMs);
    }
    // WinHTTP follows the redirects itself, up to the same limit.
    EXPECT_EQ(11u, service().Requests(prefix_ + "/web1").size());
    EXPECT_EQ(4u, log_.Count(L"Transfer stopped, "));
    EXPECT_EQ(5u, log_.Count(L"WebAPIHelper::Request Error occurred"));
}

TEST_F(TransferBounds, AnHonestSlowLineCompletesOnEveryStack) {
    // 20 KiB/s, well above 1 KiB/s, through more than one low-speed window.
    const std::string content = test::PatternBytes(30 * 1024, 10);
    const std::string path = prefix_ + "/slow.bin";
    ASSERT_TRUE(service().PutFile(path.substr(std::string("/files/").size()), content));
    ASSERT_TRUE(service().SetFaults(path, {{{"rate", 20 * 1024}}}, true));

    test::TransferOwner owner;
    RequestHeader header;
    header.url = service().HttpUrl(path);
    header.target.path = scratch_.File(L"engine.bin");
    const int id = owner.Start(header);
    ASSERT_TRUE(owner.WaitFinished(id, 30000));
    EXPECT_EQ(200, owner.Finished(id)->statusCode);
    EXPECT_TRUE(owner.Finished(id)->readOk);
    EXPECT_TRUE(test::ReadWholeFile(header.target.path) == content) << "engine";

    EXPECT_EQ(200, CurlDownload(service().HttpUrl(path), scratch_.File(L"curl.bin"), CurlProgressSink()));
    EXPECT_TRUE(test::ReadWholeFile(scratch_.File(L"curl.bin")) == content) << "fallback";

    std::wstring headers;
    std::string body;
    EXPECT_TRUE(WebAPIHelper::Request(service().HttpsUrl(path), std::string(), headers, body, L"Get", L""));
    EXPECT_TRUE(body == content) << "web service client";
    EXPECT_FALSE(log_.Has(L"Debug", L"Transfer stopped"));
}

}  // namespace
}  // namespace orva
