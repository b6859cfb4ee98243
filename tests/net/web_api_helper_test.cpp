// WebAPIHelper::Request under Wine against the local test service (always TLS).
#include "net/web_api_helper.h"

#include <gtest/gtest.h>

#include "support/test_service.h"

namespace orva {
namespace {

using test::TestService;

TEST(WebServiceUrl, PortIsTheUrlsOwnOr443) {
    struct Case {
        const wchar_t* url;
        const wchar_t* host;
        unsigned short port;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"https://api.example.test/api/update/check", L"api.example.test", 443, L"/api/update/check"},
        {L"http://api.example.test/api/stat", L"api.example.test", 443, L"/api/stat"},
        {L"http://api.example.test:80/x", L"api.example.test", 80, L"/x"},
        {L"https://127.0.0.1:8443/api/install/a?arch=x64&instver=3", L"127.0.0.1", 8443,
         L"/api/install/a?arch=x64&instver=3"},
        {L"http://127.0.0.1:9000", L"127.0.0.1", 9000, L"/"},
    };
    for (const Case& c : cases) {
        WebServiceTarget target;
        // ASSERT stops the loop at the first URL that fails to parse and prints it, since the
        // later checks would read an unfilled target.
        ASSERT_TRUE(ParseWebServiceUrl(c.url, target)) << c.url;
        EXPECT_EQ(c.host, target.host);
        EXPECT_EQ(c.port, target.port) << c.url;
        EXPECT_EQ(c.path, target.path);
    }
    WebServiceTarget target;
    // Text with no scheme and the empty string both make the parse return false.
    EXPECT_FALSE(ParseWebServiceUrl(L"not a url", target));
    EXPECT_FALSE(ParseWebServiceUrl(L"", target));
}

class WebApi : public ::testing::Test {
protected:
    // Every test of this fixture talks to the local test service, so the check runs before each
    // test body.
    void SetUp() override {
        ORVA_REQUIRE_TEST_SERVICE();
    }
    static TestService& service() { return TestService::Get(); }
};

TEST_F(WebApi, StatusRules) {
    // Each status gets its own path below this prefix, so each case has its own fault rule and its
    // own recorded requests.
    const std::string prefix = service().FreshPrefix("/api/status");
    struct Case {
        int status;
        bool ok;
    };
    // Statuses below 500, 404 and 429 included, make Request return true; 500 and 503 make it
    // return false, while httpStatusCode holds the received status either way.
    const Case cases[] = {{200, true}, {201, true}, {404, true}, {429, true}, {500, false}, {503, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = prefix + "/" + std::to_string(c.status);
        const std::string body = "{\"code\":" + std::to_string(c.status) + ",\"result\":[]}";
        // SetFaults makes the service answer this one path with the given status and body.
        ASSERT_TRUE(service().SetFaults(path, {{{"status", c.status}, {"body", body}}}));
        // Both outputs start non-empty: on success the body is appended after "kept:", while the
        // headers are replaced, so the status line sits at index 0 and "stale" is gone.
        std::wstring headers = L"stale";
        std::string response = "kept:";
        EXPECT_EQ(c.ok, WebAPIHelper::Request(service().HttpsUrl(path), "", headers, response, L"Get", L""));
        EXPECT_EQ(c.status, WebAPIHelper::httpStatusCode.load());
        if (c.ok) {
            EXPECT_EQ("kept:" + body, response) << "the body is appended";
            EXPECT_EQ(0u, headers.find(L"HTTP/1.1 " + std::to_wstring(c.status)));
            // A successful request resets lastErrorCode to 0.
            EXPECT_EQ(0, WebAPIHelper::lastErrorCode.load());
        }
    }
}

TEST_F(WebApi, HttpUrlIsStillSentOverTlsToTheUrlsPort) {
    std::wstring headers;
    std::string response;
    // The URL says http but names the TLS port; the service records the scheme as "https", so
    // Request used TLS and kept the URL's port.
    const std::wstring url = TestService::Url(L"http", service().httpsPort, "/api/update/check");
    ASSERT_TRUE(WebAPIHelper::Request(url, "", headers, response, L"Get", L""));
    EXPECT_EQ(200, WebAPIHelper::httpStatusCode.load());
    const auto records = service().Requests("/api/update/check");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ("https", records.back()["scheme"]);
    EXPECT_EQ("Get", records.back()["method"]);
    // With no extra headers from the caller, Request sends its own User-Agent and a JSON
    // Content-Type.
    EXPECT_EQ("Orva/1.0", test::RecordedHeader(records.back(), "User-Agent"));
    EXPECT_EQ("application/json", test::RecordedHeader(records.back(), "Content-Type"));
}

TEST_F(WebApi, PostsTheBodyWithTheCallersHeaders) {
    const std::string body = "{\"stat\":\"" + std::string(5000, 'x') + "\"}";
    std::wstring headers;
    std::string response;
    ASSERT_TRUE(WebAPIHelper::Request(service().HttpsUrl("/api/stat"), body, headers, response, L"POST",
                                      L"Content-Type: text/plain\r\nX-Orva-Run: 7\r\n"));
    EXPECT_EQ("{\"code\":0}", response);
    const auto records = service().Requests("/api/stat");
    ASSERT_FALSE(records.empty());
    const auto& last = records.back();
    EXPECT_EQ("POST", last["method"]);
    // The stored body is fetched by the record's sequence number, and all 5000 and more bytes must
    // match.
    EXPECT_TRUE(service().Body(last["seq"].get<int>()) == body);
    EXPECT_EQ("text/plain", test::RecordedHeader(last, "Content-Type"));
    EXPECT_EQ("7", test::RecordedHeader(last, "X-Orva-Run"));
}

TEST_F(WebApi, CertificateProblemsAndDeadPeersFail) {
    const std::string prefix = service().FreshPrefix("/api/tls");
    struct Case {
        const char* name;
        int port;
    };
    // Each port fails at a different stage: a certificate for another host name, a certificate
    // from a CA that is not trusted, a peer that speaks plain HTTP, and a port that refuses the
    // connection.
    const Case cases[] = {
        {"wrong name", service().httpsWrongNamePort},
        {"untrusted CA", service().httpsUntrustedPort},
        {"plain HTTP peer", service().httpPort},
        {"refused", service().refusedPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring headers;
        std::string response;
        EXPECT_FALSE(WebAPIHelper::Request(TestService::Url(L"https", c.port, prefix), "", headers, response,
                                           L"Get", L""));
        // Every failure leaves a non-zero lastErrorCode and nothing appended to the response.
        EXPECT_NE(0, WebAPIHelper::lastErrorCode.load());
        EXPECT_TRUE(response.empty());
    }
    // An empty record list under the prefix shows that no case got as far as sending the request.
    EXPECT_TRUE(service().Requests(prefix).empty()) << "no request got past a refused certificate";
}

}  // namespace
}  // namespace orva
