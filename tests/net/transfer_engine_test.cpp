// The transfer engine against the local test service, under Wine: real WinINet transfers to
// 127.0.0.1, and the curl fallback when WinINet cannot send.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/text_utils.h"
#include "base/unique_handle.h"
#include "net/http_request_manager.h"
#include "net/request_header.h"
#include "support/test_service.h"
#include "transfer_owner.h"

namespace orva {
namespace {

using test::PumpUntil;
using test::TestService;
using test::TransferOwner;

class TransferEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ORVA_REQUIRE_TEST_SERVICE();
        prefix_ = service().FreshPrefix();
    }
    static TestService& service() { return TestService::Get(); }

    // Puts `content` on the service as <prefix>/<name> and returns its path.
    std::string Serve(const std::string& name, const std::string& content) {
        const std::string path = prefix_ + "/" + name;
        EXPECT_TRUE(service().PutFile(path.substr(std::string("/files/").size()), content));
        return path;
    }

    static RequestHeader Get(const std::wstring& url, const std::wstring& path) {
        RequestHeader header;
        header.url = url;
        header.target.path = path;
        return header;
    }

    std::string prefix_;
    test::ScratchFolder scratch_;
};

// Every byte the engine writes, in order, as a sink sees it on the writer thread.
class RecordingSink : public ByteSink {
public:
    void Consume(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
    void Restart() override {
        bytes.clear();
        ++restarts;
    }
    std::string bytes;
    int restarts = 0;
};

TEST_F(TransferEngine, WritesTheReplyIntoTheTargetAsItArrivesAndTellsTheSink) {
    const std::string content = test::PatternBytes(3 * 1024 * 1024 + 17, 1);
    const std::string path = Serve("package.bin", content);
    // Slow enough that the owner's timer sees the file grow in several steps.
    ASSERT_TRUE(service().SetFaults(path, {{{"rate", 6 * 1024 * 1024}}}, true));

    TransferOwner owner;
    for (const auto* scheme : {L"http", L"https"}) {
        SCOPED_TRACE(testing::Message() << (scheme[4] ? "https" : "http"));
        const int port = scheme[4] ? service().httpsPort : service().httpPort;
        const std::wstring file = scratch_.File(std::wstring(scheme) + L".bin");
        RequestHeader header = Get(TestService::Url(scheme, port, path), file);
        auto sink = std::make_shared<RecordingSink>();
        header.target.sink = sink;
        owner.sizesWhileRunning.clear();
        const int id = owner.Start(header);
        ASSERT_TRUE(owner.WaitFinished(id, 30000));
        const auto* done = owner.Finished(id);
        EXPECT_TRUE(sink->bytes == content) << "the sink saw " << sink->bytes.size() << " bytes";
        std::vector<uint64_t> sizes = owner.sizesWhileRunning;
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        EXPECT_GE(std::count_if(sizes.begin(), sizes.end(), [](uint64_t size) { return size > 0; }), 2)
            << "the file grows while the data arrives";
        EXPECT_EQ(200, done->statusCode);
        EXPECT_EQ(static_cast<int64_t>(content.size()), done->contentLength);
        EXPECT_EQ(static_cast<LONGLONG>(content.size()), done->received);
        EXPECT_TRUE(done->readOk);
        EXPECT_FALSE(done->result.usedFallback);
        EXPECT_NE(std::wstring::npos, done->rawHeaders.find(L"Last-Modified:"));
        EXPECT_TRUE(test::ReadWholeFile(file) == content) << "the file differs from what the service sent";
        EXPECT_EQ(nullptr, owner.FindRequest(id)) << "a finished transfer leaves the running list";
    }
    EXPECT_FALSE(owner.dataLeftForOwner) << "a reply with a target file never collects in memory";
    // Ids count from 100; headers come before the end; no timeouts.
    const std::vector<std::pair<char, int>> expected = {{'H', 100}, {'F', 100}, {'H', 101}, {'F', 101}};
    EXPECT_EQ(expected, owner.events);

    // Every request went to the port its URL names, the first by WinINet with its agent.
    const auto records = service().Requests(path);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("http", records[0]["scheme"]);
    EXPECT_EQ("https", records[1]["scheme"]);
    EXPECT_EQ("VALHTTP", test::RecordedHeader(records[0], "User-Agent"));
    EXPECT_EQ("127.0.0.1:" + std::to_string(service().httpPort), test::RecordedHeader(records[0], "Host"));
}

// A partial file is completed from its end; a server that ignores the Range answers 200 with the
// whole file, which then replaces the partial file (here different bytes) instead of following it.
TEST_F(TransferEngine, ResumesFromRangeStartAndCompletesThePartialFile) {
    const std::string content = test::PatternBytes(200000, 2);
    struct Case {
        const char* what;
        bool ignoresRange;
        int status;
    };
    for (const Case& c : {Case{"the server sends the rest", false, 206}, Case{"the server sends it all", true, 200}}) {
        SCOPED_TRACE(c.what);
        const std::string path = Serve(c.ignoresRange ? "whole.bin" : "resume.bin", content);
        if (c.ignoresRange) ASSERT_TRUE(service().SetFaults(path, {{{"ignore_range", true}}}, true));
        const std::wstring file = scratch_.File(c.ignoresRange ? L"whole.bin" : L"resume.bin");
        {
            std::ofstream partial(file.c_str(), std::ios::binary);
            const std::string part = c.ignoresRange ? std::string(1000, 'x') : content.substr(0, 1000);
            partial.write(part.data(), static_cast<std::streamsize>(part.size()));
        }

        TransferOwner owner;
        DownloadTarget target;
        target.path = file;
        target.resumeOffset = 1000;
        auto sink = std::make_shared<RecordingSink>();
        target.sink = sink;
        RequestHeader header = MakeRequestHeader(target, service().HttpUrl(path));
        header.headers = L"X-Orva-Resume: yes\r\n";
        EXPECT_EQ(1000u, header.rangeStart);
        const int id = owner.Start(header);
        ASSERT_TRUE(owner.WaitFinished(id, 30000));

        const auto* done = owner.Finished(id);
        EXPECT_EQ(c.status, done->statusCode);
        const size_t sent = c.ignoresRange ? content.size() : content.size() - 1000;
        EXPECT_EQ(static_cast<int64_t>(sent), done->contentLength);
        EXPECT_EQ(done->contentLength, done->received);
        EXPECT_TRUE(test::ReadWholeFile(file) == content);
        EXPECT_EQ(c.ignoresRange ? 1 : 0, sink->restarts);
        EXPECT_TRUE(sink->bytes == content.substr(content.size() - sent)) << "the sink sees what the file holds anew";

        const auto records = service().Requests(path);
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ("bytes=1000-", test::RecordedHeader(records[0], "Range"));
        EXPECT_EQ("yes", test::RecordedHeader(records[0], "X-Orva-Resume"));
    }
}

TEST_F(TransferEngine, PostsBodyAndExtraHeadersByteForByte) {
    const std::string prefix = service().FreshPrefix("/api/v2/tickets");
    std::string body = "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n";
    body += std::string("\0\x01\xff\r\n", 5) + test::PatternBytes(70000, 3) + "\r\n--b--\r\n";

    TransferOwner owner;
    RequestHeader header;
    header.url = service().HttpsUrl("/api/v2/tickets");
    header.verb = 1;
    header.postData = body;
    header.headers = L"Accept: */*\r\nX-Orva-Test: one two\r\nContent-Type: multipart/form-data; boundary=b\r\n";
    const int id = owner.AddRequest(header);
    ASSERT_TRUE(owner.WaitFinished(id, 30000));
    EXPECT_EQ(201, owner.Finished(id)->statusCode);
    EXPECT_EQ(std::vector<int>{201}, owner.headerStatus);

    const auto records = service().Requests("/api/v2/tickets");
    ASSERT_FALSE(records.empty());
    const auto& last = records.back();
    EXPECT_EQ("POST", last["method"]);
    EXPECT_EQ(body.size(), last["body_size"].get<size_t>());
    EXPECT_TRUE(service().Body(last["seq"].get<int>()) == body) << "the posted body changed on its way";
    EXPECT_EQ("one two", test::RecordedHeader(last, "X-Orva-Test"));
    EXPECT_EQ("multipart/form-data; boundary=b", test::RecordedHeader(last, "Content-Type"));
    (void)prefix;
}

TEST_F(TransferEngine, StatusCodesReachTheOwnerWithoutFallback) {
    struct Case {
        int status;
    };
    const Case cases[] = {{404}, {416}, {500}, {503}};
    TransferOwner owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = prefix_ + "/status-" + std::to_string(c.status);
        ASSERT_TRUE(service().SetFaults(path, {{{"status", c.status}}}));
        const int id = owner.Start(Get(service().HttpUrl(path), scratch_.File(L"status.bin")));
        ASSERT_TRUE(owner.WaitFinished(id, 30000));
        EXPECT_EQ(c.status, owner.Finished(id)->statusCode);
        EXPECT_FALSE(owner.Finished(id)->result.usedFallback);
        EXPECT_EQ(1u, service().Requests(path).size()) << "an HTTP status is an answer, not a send failure";
        EXPECT_EQ(0u, GetFileSize64(scratch_.File(L"status.bin"))) << "an error page never becomes the file";
    }
}

TEST_F(TransferEngine, TimeoutEndsAStalledRequestWithOneCallback) {
    const std::string path = Serve("slow.bin", "data");
    ASSERT_TRUE(service().SetFaults(path, {{{"stall_before_headers", 20}}}));

    TransferOwner owner;
    RequestHeader header = Get(service().HttpUrl(path), scratch_.File(L"slow.bin"));
    header.timeoutMs = 500;
    const DWORD start = ::GetTickCount();
    const int id = owner.Start(header);
    ASSERT_TRUE(PumpUntil([&] { return !owner.events.empty(); }, 10000));
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_GE(elapsed, 450u);
    EXPECT_LT(elapsed, 3000u);
    test::PumpFor(1000);
    EXPECT_EQ((std::vector<std::pair<char, int>>{{'T', id}}), owner.events);
    EXPECT_EQ(nullptr, owner.FindRequest(id));
    EXPECT_EQ(0u, owner.runningCount());
}

TEST_F(TransferEngine, DeleteRequestDuringAStalledTransferStopsItsCallbacks) {
    // The first reads complete (they grow while the data comes quickly); a later one blocks in the
    // stall.
    const std::string content = test::PatternBytes(1024 * 1024, 4);
    const std::string path = Serve("stall.bin", content);
    ASSERT_TRUE(service().SetFaults(path, {{{"stall_after", 400000}, {"stall_seconds", 20}}}));

    const DWORD start = ::GetTickCount();
    {
        TransferOwner owner;
        const int id = owner.Start(Get(service().HttpUrl(path), scratch_.File(L"stall.bin")));
        ASSERT_TRUE(PumpUntil(
            [&] {
                FCHttpRequest* request = owner.FindRequest(id);
                return request != nullptr && request->received >= 131072;
            },
            15000));
        owner.DeleteRequest(id);
        owner.DeleteRequest(id);    // already gone: ignored
        owner.DeleteRequest(4242);  // never known: ignored
        EXPECT_EQ(nullptr, owner.FindRequest(id));
        EXPECT_EQ(1u, owner.finishedCount());
        test::PumpFor(1500);
        EXPECT_EQ((std::vector<std::pair<char, int>>{{'H', id}}), owner.events);
        EXPECT_TRUE(owner.progress.empty()) << "an aborted transfer never starts the fallback";
        // What arrived before the abort is in the file, for a later resume.
        const std::string kept = test::ReadWholeFile(scratch_.File(L"stall.bin"));
        EXPECT_GE(kept.size(), 131072u);
        EXPECT_TRUE(kept == content.substr(0, kept.size()));
    }
    EXPECT_LT(::GetTickCount() - start, 15000u);
    test::PumpFor(300);
    EXPECT_EQ(1u, service().Requests(path).size()) << "no second attempt after the abort";
}

TEST_F(TransferEngine, DestroyingTheManagerWithAHangingConnectReturnsInTime) {
    auto owner = std::make_unique<TransferOwner>();
    const int id = owner->Start(Get(TestService::Url(L"http", service().blackholePort, "/hang.bin"),
                                    scratch_.File(L"hang.bin")));
    test::PumpFor(500);
    ASSERT_NE(nullptr, owner->FindRequest(id)) << "the connection should still be hanging";
    const DWORD start = ::GetTickCount();
    owner.reset();
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_LT(elapsed, 3000u + 1500u);
}

TEST_F(TransferEngine, SendFailureFallsBackToCurlWhichWritesTheFileAndPostsProgress) {
    const std::string content = test::PatternBytes(4 * 1024 * 1024, 5);
    const std::string path = Serve("fallback.bin", content);
    // Every WinINet attempt is reset by the service; curl's is served, at a pace that gives
    // libcurl time to report progress.
    ASSERT_TRUE(service().SetFaults(
        path, {{{"when_agent", "VALHTTP"}, {"drop", true}, {"otherwise", {{"rate", 4 * 1024 * 1024}}}}}, true));

    TransferOwner owner;
    const std::wstring file = scratch_.File(L"fallback.bin");
    const int id = owner.Start(Get(service().HttpUrl(path), file));
    ASSERT_TRUE(owner.WaitFinished(id, 60000));
    const auto* done = owner.Finished(id);
    EXPECT_TRUE(done->result.usedFallback);
    EXPECT_EQ(200, done->statusCode);
    EXPECT_TRUE(test::ReadWholeFile(file) == content);
    EXPECT_EQ((std::vector<std::pair<char, int>>{{'F', id}}), owner.events) << "no headers event after a send failure";

    ASSERT_FALSE(owner.progress.empty());
    for (int value : owner.progress) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 49);
    }
    EXPECT_TRUE(std::is_sorted(owner.progress.begin(), owner.progress.end()));

    // Straight to the fallback: the engine sends once, then curl asks once. WinINet itself may
    // send the request again on a reset connection (a pooled one that turned out dead, then a
    // fresh one): a loaded machine has shown up to three of its attempts for the engine's one.
    const auto records = service().Requests(path);
    ASSERT_GE(records.size(), 2u);
    ASSERT_LE(records.size(), 4u);
    for (size_t i = 0; i + 1 < records.size(); ++i) EXPECT_EQ("VALHTTP", test::RecordedHeader(records[i], "User-Agent"));
    EXPECT_NE("VALHTTP", test::RecordedHeader(records.back(), "User-Agent"));
}

// A small form post like the problem report's ticket, with the given request headers.
RequestHeader TicketPost(const std::wstring& url, const std::wstring& headers) {
    RequestHeader header;
    header.url = url;
    header.verb = 1;
    header.postData = "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\ny\r\n--b--\r\n";
    header.headers = headers;
    return header;
}

// The fallback can only fetch: a form post that WinINet could not send (a dropped connection, a
// certificate it refuses) ends as failed, with its mode kept and no request of another client.
TEST_F(TransferEngine, AFormPostThatCannotBeSentFailsWithoutTheFallback) {
    const std::string path = service().FreshPrefix("/api/v2/tickets");
    const struct {
        const char* name;
        std::wstring url;
    } cases[] = {
        {"dropped", service().HttpsUrl(path)},
        {"untrusted CA", TestService::Url(L"https", service().httpsUntrustedPort, path)},
    };
    TransferOwner owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service().Reset(path));
        ASSERT_TRUE(service().SetFaults(path, {{{"drop", true}}}, true));
        const int id = owner.AddRequest(TicketPost(c.url, L"Authorization: Basic c2VjcmV0Olg=\r\n"));
        ASSERT_TRUE(owner.WaitFinished(id, 30000));
        EXPECT_EQ(0, owner.Finished(id)->statusCode);
        EXPECT_FALSE(owner.Finished(id)->result.usedFallback);
        for (const auto& record : service().Requests(path)) {
            EXPECT_EQ("VALHTTP", test::RecordedHeader(record, "User-Agent")) << "only the engine's own attempts";
        }
    }
}

// A request that carries credentials (the ticket post) follows no redirect: the redirect is its
// answer, and nothing reaches the address it names, here plain http on another port.
TEST_F(TransferEngine, ARequestWithCredentialsFollowsNoRedirect) {
    const std::string path = service().FreshPrefix("/api/v2/tickets");
    const std::string elsewhere = path + "/elsewhere";
    ASSERT_TRUE(service().SetFaults(path, {{{"status", 307}, {"location", WideToUtf8(service().HttpUrl(elsewhere))}}},
                                    true));
    TransferOwner owner;
    const int id =
        owner.AddRequest(TicketPost(service().HttpsUrl(path), L"Accept: */*\r\nauthorization: Basic c2VjcmV0Olg=\r\n"));
    ASSERT_TRUE(owner.WaitFinished(id, 30000));
    EXPECT_EQ(307, owner.Finished(id)->statusCode);
    EXPECT_EQ(1u, service().Requests(path).size());
    EXPECT_TRUE(service().Requests(elsewhere).empty()) << "the credentials went to the redirect's address";
}

// The transfer owns the target file: the fallback closes it on the transfer thread before curl
// writes the path, and the owner's close afterwards is a no-op, so a file that was opened in the
// meantime (and may well have got the freed handle value) stays open and writable.
TEST_F(TransferEngine, FallbackClosesTheTargetFileExactlyOnce) {
    const std::string content = test::PatternBytes(4 * 1024 * 1024, 7);
    const std::string path = Serve("once.bin", content);
    ASSERT_TRUE(service().SetFaults(
        path, {{{"when_agent", "VALHTTP"}, {"drop", true}, {"otherwise", {{"rate", 4 * 1024 * 1024}}}}}, true));

    class Owner : public TransferOwner {
    public:
        std::wstring otherPath;
        UniqueFile other;
        HANDLE fileAtFinish = nullptr;

    protected:
        void OnTransferFinished(FCHttpRequest& request, const TransferResult& result) override {
            fileAtFinish = request.File();
            other.reset(::CreateFileW(otherPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            TransferOwner::OnTransferFinished(request, result);  // closes the target through the transfer
        }
    } owner;
    owner.otherPath = scratch_.File(L"other.bin");
    const std::wstring file = scratch_.File(L"once.bin");
    const int id = owner.Start(Get(service().HttpUrl(path), file));
    ASSERT_TRUE(owner.WaitFinished(id, 60000));
    EXPECT_TRUE(owner.Finished(id)->result.usedFallback);
    EXPECT_EQ(INVALID_HANDLE_VALUE, owner.fileAtFinish) << "the fallback has closed the target itself";
    ASSERT_TRUE(owner.other);
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(owner.other.get(), "still mine", 10, &written, nullptr)) << ::GetLastError();
    EXPECT_EQ(10u, written);
    EXPECT_TRUE(::CloseHandle(owner.other.release())) << "closed once, by its own owner";
    EXPECT_EQ("still mine", test::ReadWholeFile(owner.otherPath));
    EXPECT_TRUE(test::ReadWholeFile(file) == content);
}

// Certificates are verified on both stacks: a certificate of the test CA for 127.0.0.1 passes;
// one for another name, or from a CA nobody trusts, fails WinINet and then the fallback too.
TEST_F(TransferEngine, CertificateProblemsFailTheTransferOnBothStacks) {
    const std::string path = Serve("tls.bin", test::PatternBytes(5000, 6));
    struct Case {
        const char* name;
        int port;
        int expectedStatus;
        bool expectedFallback;
    };
    const Case cases[] = {
        {"trusted", service().httpsPort, 200, false},
        {"wrong name", service().httpsWrongNamePort, 0, true},
        {"untrusted CA", service().httpsUntrustedPort, 0, true},
    };
    TransferOwner owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service().Reset(path));
        const int id = owner.Start(Get(TestService::Url(L"https", c.port, path), scratch_.File(L"tls.bin")));
        ASSERT_TRUE(owner.WaitFinished(id, 60000));
        EXPECT_EQ(c.expectedStatus, owner.Finished(id)->statusCode);
        EXPECT_EQ(c.expectedFallback, owner.Finished(id)->result.usedFallback);
        // A refused certificate means no request ever reached the service.
        EXPECT_EQ(c.expectedStatus == 200 ? 1u : 0u, service().Requests(path).size());
    }
}

TEST_F(TransferEngine, FollowsARedirectChainToTheFile) {
    const std::string content = test::PatternBytes(100000, 7);
    const std::string path = Serve("moved.bin", content);
    TransferOwner owner;
    const std::wstring file = scratch_.File(L"moved.bin");
    const int id = owner.Start(Get(service().HttpUrl("/redirect/3" + path), file));
    ASSERT_TRUE(owner.WaitFinished(id, 30000));
    EXPECT_EQ(200, owner.Finished(id)->statusCode);
    EXPECT_TRUE(test::ReadWholeFile(file) == content);
}

}  // namespace
}  // namespace orva
