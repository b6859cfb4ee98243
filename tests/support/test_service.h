// The tests' side of the local web service (tools/test_service): where it listens, and its
// control endpoints (faults per path and attempt, the request record, fixture files).
// scripts/test.sh starts the service and exports its ports; a test that needs it starts with
//   ORVA_REQUIRE_TEST_SERVICE();
#pragma once

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

namespace orva::test {

class TestService {
public:
    // The service described by the environment; ok() is false when it is not running.
    static TestService& Get();

    bool ok() const { return ok_; }
    const std::string& problem() const { return problem_; }

    int httpPort = 0;
    int httpsPort = 0;
    int httpsWrongNamePort = 0;  // TLS with a certificate of the test CA for another name
    int httpsUntrustedPort = 0;  // TLS with a certificate of a CA that nobody trusts
    int blackholePort = 0;       // connections never complete
    int refusedPort = 0;         // connections are refused

    // "http://127.0.0.1:<port><path>" and the like.
    static std::wstring Url(const wchar_t* scheme, int port, const std::string& path);
    std::wstring HttpUrl(const std::string& path) const { return Url(L"http", httpPort, path); }
    std::wstring HttpsUrl(const std::string& path) const { return Url(L"https", httpsPort, path); }

    // A path prefix no other test uses ("/files/t<pid>-<n>"), cleared of faults and records.
    std::string FreshPrefix(const char* root = "/files");

    // Attempt k of `path` gets attempts[k-1] (see tools/test_service/test_service.py); each
    // element is one fault object, {} for a normal answer.
    bool SetFaults(const std::string& path, std::initializer_list<nlohmann::json> attempts, bool repeat = false);
    bool SetFaultList(const std::string& path, const nlohmann::json& attempts, bool repeat = false);
    bool Reset(const std::string& prefix);
    // Records of the requests whose path starts with `prefix`, oldest first (an array).
    nlohmann::json Requests(const std::string& prefix);
    // The body of the recorded request `seq`, byte for byte.
    std::string Body(int seq);
    // Stores `content` as files/<relative> ("/files/<relative>") or config/<relative>.
    bool PutFile(const std::string& relative, const std::string& content);
    bool PutConfig(const std::string& relative, const std::string& content);

    // One control call; the reply body and status.
    bool Call(const wchar_t* verb, const std::string& path, const std::string& body, std::string& reply,
              int* status = nullptr);

private:
    TestService();
    bool ok_ = false;
    std::string problem_;
    int counter_ = 0;
};

// Value of a recorded request's header (first match, letter case ignored), or empty.
std::string RecordedHeader(const nlohmann::json& record, const std::string& name);

// Deterministic bytes for fixture files.
std::string PatternBytes(size_t size, unsigned seed);

}  // namespace orva::test

#define ORVA_REQUIRE_TEST_SERVICE()                                                         \
    do {                                                                                    \
        if (!::orva::test::TestService::Get().ok()) {                                       \
            GTEST_FAIL() << ::orva::test::TestService::Get().problem();                     \
        }                                                                                   \
    } while (0)
