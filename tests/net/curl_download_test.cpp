// The fallback transfer: libcurl under Wine against the local test service.
#include "net/curl_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "net/curl_proxy.h"
#include "support/test_service.h"
#include "transfer_owner.h"

namespace orva {
namespace {

using test::TestService;

// Thread procedure for the cancellation test below: after 500 ms it sets the std::atomic<bool>
// passed as its argument, which that test hands to CurlDownload as the cancel flag while the
// server is stalled for 30 s.
DWORD WINAPI CancelSoon(void* flag) {
    ::Sleep(500);
    static_cast<std::atomic<bool>*>(flag)->store(true);
    return 0;
}

// Each case is traced by percent, then halved: 50 of 100 is 50 %, posted as 25; 1 of 100 is 1 %,
// posted as 0, which differs from -1 (nothing posted). 5 of 1000 rounds to 0 % and posts nothing,
// and a zero total posts nothing. The last case needs 64-bit arithmetic: 1500000000 of 3000000000
// is 50 %, posted as 25.
TEST(FallbackProgress, PostsHalfThePercentAndNothingAtZeroOrFull) {
    struct Case {
        int64_t total;
        int64_t received;
        int expected;  // -1: nothing posted
    };
    const Case cases[] = {
        {0, 0, -1},        {0, 500, -1},     {1000, 0, -1},     {1000, 5, -1},  // unknown total, 0 %
        {100, 1, 0},       {100, 2, 1},      {100, 50, 25},     {100, 99, 49},  // 1 % to 99 % post 0 to 49
        {100, 100, -1},                                                         // 100 % modulo 100 is 0
        {3000000000LL, 1500000000LL, 25},                                       // beyond 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, FallbackProgressValue(c.total, c.received)) << c.received << " of " << c.total;
    }
}

// SetUp gives each test its own path prefix so the service's request records hold only that test's
// requests. It also clears the curl proxy text, which ReadIeProxyForCurl sets process-wide, so the
// fallback connects straight to the local service.
class CurlFallback : public ::testing::Test {
protected:
    void SetUp() override {
        ORVA_REQUIRE_TEST_SERVICE();
        prefix_ = service().FreshPrefix();
        SetCurlProxyText("");
    }
    static TestService& service() { return TestService::Get(); }
    // PutFile takes the path below "/files/", so the prefix is expected to begin with "/files/"
    // and is stripped here; the full path is returned for building URLs and reading request
    // records.
    std::string Serve(const std::string& name, const std::string& content) {
        const std::string path = prefix_ + "/" + name;
        EXPECT_TRUE(service().PutFile(path.substr(std::string("/files/").size()), content));
        return path;
    }
    // Every call writes to the same scratch file, out.bin, so Output reads only the latest
    // download. The sink records each posted progress value when a vector is given. The tests
    // treat the returned int as the final HTTP status, or 0 when no answer came.
    int Download(const std::wstring& url, std::vector<int>* posted = nullptr) {
        CurlProgressSink sink = [posted](int value) {
            if (posted != nullptr) posted->push_back(value);
        };
        return CurlDownload(url, scratch_.File(L"out.bin"), sink);
    }
    std::string Output() { return test::ReadWholeFile(scratch_.File(L"out.bin")); }

    std::string prefix_;
    test::ScratchFolder scratch_;
};

// At 6 MiB/s the 3 MiB body takes about half a second, long enough for several progress posts. The
// posts must rise strictly and stay at or below 49, because FallbackProgressValue halves the
// percent and posts nothing at 100 %.
TEST_F(CurlFallback, DownloadsOverHttpAndHttpsWithProgress) {
    const std::string content = test::PatternBytes(3 * 1024 * 1024, 11);
    const std::string path = Serve("file.bin", content);
    // The third argument set to true keeps the rate limit in place for both the http and the https
    // pass.
    ASSERT_TRUE(service().SetFaults(path, {{{"rate", 6 * 1024 * 1024}}}, true));
    for (bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        std::vector<int> posted;
        EXPECT_EQ(200, Download(https ? service().HttpsUrl(path) : service().HttpUrl(path), &posted));
        EXPECT_TRUE(Output() == content);
        ASSERT_FALSE(posted.empty());
        EXPECT_TRUE(std::is_sorted(posted.begin(), posted.end()));
        EXPECT_EQ(posted.end(), std::adjacent_find(posted.begin(), posted.end())) << "each value is posted once";
        EXPECT_LE(posted.back(), 49);
    }
}

// "/redirect/4" makes the service answer with four redirects before the file itself; out.bin must
// hold only the final body.
TEST_F(CurlFallback, FollowsLocationChainsAndKeepsOnlyTheFinalBody) {
    const std::string content = test::PatternBytes(50000, 12);
    const std::string path = Serve("moved.bin", content);
    EXPECT_EQ(200, Download(service().HttpUrl("/redirect/4" + path)));
    EXPECT_TRUE(Output() == content);
}

// 11 requests means the first request plus ten followed redirects; after that the 302 itself is
// returned.
TEST_F(CurlFallback, A302WithoutEndIsAskedElevenTimesInAll) {
    const std::string path = prefix_ + "/loop";
    ASSERT_TRUE(service().SetFaults(path, {{{"status", 302}, {"body", "moved"}}}, true));
    EXPECT_EQ(302, Download(service().HttpUrl(path)));
    EXPECT_EQ(11u, service().Requests(path).size());
}

// With ten 302 answers queued, the eleventh request is the first to get the file. Together with
// the previous test, this places the redirect limit at exactly ten followed redirects.
TEST_F(CurlFallback, A302ChainThatEndsInTimeGivesTheFile) {
    // Ten 302 answers, then the file: the tenth re-attempt gets it, and the earlier 302 bodies
    // are not left in front of it.
    const std::string content = test::PatternBytes(20000, 13);
    const std::string path = Serve("late.bin", content);
    nlohmann::json attempts = nlohmann::json::array();
    for (int i = 0; i < 10; ++i) attempts.push_back({{"status", 302}, {"body", "not yet"}});
    ASSERT_TRUE(service().SetFaultList(path, attempts));
    EXPECT_EQ(200, Download(service().HttpUrl(path)));
    EXPECT_TRUE(Output() == content);
    EXPECT_EQ(11u, service().Requests(path).size());
}

// HTTP error answers come back as their status. Transport failures, such as a cut body, a
// Content-Length longer than the body, a dropped connection or a refused port, come back as 0.
TEST_F(CurlFallback, FailuresReturnTheirStatusOrZero) {
    const std::string content = test::PatternBytes(300000, 14);
    const std::string path = Serve("fault.bin", content);
    struct Case {
        const char* name;
        nlohmann::json fault;
        int expected;
    };
    const Case cases[] = {
        {"not found", {{"status", 404}}, 404},
        {"server error", {{"status", 503}}, 503},
        {"cut after 1000 bytes", {{"cut_after", 1000}}, 0},
        {"announced too long", {{"content_length", 400000}}, 0},
        {"dropped", {{"drop", true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service().SetFaults(path, {c.fault}));
        EXPECT_EQ(c.expected, Download(service().HttpUrl(path)));
    }
    EXPECT_EQ(0, Download(TestService::Url(L"http", service().refusedPort, path)));
}

// The wrong-name and untrusted servers fail the TLS handshake before any request is sent, so the
// service records only the first request.
TEST_F(CurlFallback, RefusesCertificatesForAnotherNameOrFromAnUntrustedCa) {
    const std::string path = Serve("tls.bin", "secret");
    EXPECT_EQ(200, Download(service().HttpsUrl(path)));
    EXPECT_EQ(0, Download(TestService::Url(L"https", service().httpsWrongNamePort, path)));
    EXPECT_EQ(0, Download(TestService::Url(L"https", service().httpsUntrustedPort, path)));
    EXPECT_EQ(1u, service().Requests(path).size()) << "only the trusted server got the request";
}

// The blackhole port never completes a connection, so the 13 s bound measures the connect timeout.
// Unsigned GetTickCount subtraction stays correct across a wrap.
TEST_F(CurlFallback, AnUnreachableHostGivesZeroWithinTheConnectTimeout) {
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(0, Download(TestService::Url(L"http", service().blackholePort, "/x")));
    EXPECT_LT(::GetTickCount() - start, 13000u);
}

// The server stalls for 30 s after 1000 bytes, so a return within 5 s shows the cancel flag breaks
// the stalled read. No progress sink is passed. The test waits for the timer thread before
// returning because that thread writes to the local atomic flag.
TEST_F(CurlFallback, CancellationEndsTheTransfer) {
    const std::string path = Serve("cancel.bin", test::PatternBytes(1024 * 1024, 15));
    ASSERT_TRUE(service().SetFaults(path, {{{"stall_after", 1000}, {"stall_seconds", 30}}}));
    std::atomic<bool> cancelled{false};
    HANDLE timer = ::CreateThread(nullptr, 0, &CancelSoon, &cancelled, 0, nullptr);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(0, CurlDownload(service().HttpUrl(path), scratch_.File(L"out.bin"), nullptr, &cancelled));
    EXPECT_LT(::GetTickCount() - start, 5000u);
    ::WaitForSingleObject(timer, 5000);
    ::CloseHandle(timer);
}

}  // namespace
}  // namespace orva
