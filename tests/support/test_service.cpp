#include "support/test_service.h"

#include <windows.h>
#include <winhttp.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "base/unique_handle.h"
#include "base/text_utils.h"

namespace orva::test {

namespace {

constexpr char kUseTestScript[] =
    "The local test web service is not running. Run the tests through scripts/test.sh, which starts it "
    "(tools/test_service) and exports ORVA_TEST_SERVICE_* for the tests.";

// An unset variable, or text that is not a number, gives 0, which the constructor treats as
// missing.
int PortFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

}  // namespace

TestService& TestService::Get() {
    // A function-local static is built once, on the first call, even when threads race; a failed
    // probe is therefore never retried.
    static TestService service;
    return service;
}

TestService::TestService() {
    httpPort = PortFromEnvironment("ORVA_TEST_SERVICE_HTTP_PORT");
    httpsPort = PortFromEnvironment("ORVA_TEST_SERVICE_HTTPS_PORT");
    httpsWrongNamePort = PortFromEnvironment("ORVA_TEST_SERVICE_HTTPS_WRONG_NAME_PORT");
    httpsUntrustedPort = PortFromEnvironment("ORVA_TEST_SERVICE_HTTPS_UNTRUSTED_PORT");
    blackholePort = PortFromEnvironment("ORVA_TEST_SERVICE_BLACKHOLE_PORT");
    refusedPort = PortFromEnvironment("ORVA_TEST_SERVICE_REFUSED_PORT");
    // All six ports are needed, and any missing one stops the constructor before any network call.
    if (httpPort == 0 || httpsPort == 0 || httpsWrongNamePort == 0 || httpsUntrustedPort == 0 ||
        blackholePort == 0 || refusedPort == 0) {
        problem_ = kUseTestScript;
        return;
    }
    std::string reply;
    int status = 0;
    // Only the plain HTTP port is probed; the other ports are taken as they are.
    if (!Call(L"GET", "/_control/info", "", reply, &status) || status != 200) {
        problem_ = std::string(kUseTestScript) + " (no answer on port " + std::to_string(httpPort) + ")";
        return;
    }
    ok_ = true;
}

std::wstring TestService::Url(const wchar_t* scheme, int port, const std::string& path) {
    return std::wstring(scheme) + L"://127.0.0.1:" + std::to_wstring(port) + Utf8ToWide(path);
}

bool TestService::Call(const wchar_t* verb, const std::string& path, const std::string& body, std::string& reply,
                       int* status) {
    reply.clear();
    UniqueWinHttp session(
        ::WinHttpOpen(L"orva-tests", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return false;
    ::WinHttpSetTimeouts(session.get(), 5000, 5000, 15000, 15000);
    UniqueWinHttp connection(::WinHttpConnect(session.get(), L"127.0.0.1", static_cast<INTERNET_PORT>(httpPort), 0));
    if (!connection) return false;
    const std::wstring widePath = Utf8ToWide(path);
    UniqueWinHttp request(::WinHttpOpenRequest(connection.get(), verb, widePath.c_str(), nullptr, WINHTTP_NO_REFERER,
                                               WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    if (!request) return false;
    // An empty body is sent as no data; the body's length is given as both the optional and the
    // total length, so the body goes out in one piece.
    void* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
    const DWORD length = static_cast<DWORD>(body.size());
    if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr)) {
        return false;
    }
    DWORD code = 0;
    DWORD size = sizeof(code);
    ::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX);
    if (status != nullptr) *status = static_cast<int>(code);
    // WinHttpQueryDataAvailable reports 0 once the body is fully read, which ends the loop; each
    // chunk is read at the size just reported.
    for (;;) {
        DWORD available = 0;
        if (!::WinHttpQueryDataAvailable(request.get(), &available)) return false;
        if (available == 0) break;
        std::vector<char> chunk(available);
        DWORD read = 0;
        if (!::WinHttpReadData(request.get(), chunk.data(), available, &read)) return false;
        reply.append(chunk.data(), read);
    }
    return true;
}

std::string TestService::FreshPrefix(const char* root) {
    // The process id keeps parallel test processes apart, and the counter keeps the prefixes of
    // one process apart: the third call in process 412 gives "/files/t412-3".
    std::string prefix = std::string(root) + "/t" + std::to_string(::GetCurrentProcessId()) + "-" +
                         std::to_string(++counter_);
    // The result of Reset is not checked; the prefix is returned either way.
    Reset(prefix);
    return prefix;
}

bool TestService::SetFaults(const std::string& path, std::initializer_list<nlohmann::json> attempts, bool repeat) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& attempt : attempts) list.push_back(attempt);
    return SetFaultList(path, list, repeat);
}

bool TestService::SetFaultList(const std::string& path, const nlohmann::json& attempts, bool repeat) {
    // The plan goes out as {"path": ..., "attempts": [...], "repeat": ...}.
    const nlohmann::json plan = {{"path", path}, {"attempts", attempts}, {"repeat", repeat}};
    std::string reply;
    int status = 0;
    return Call(L"POST", "/_control/faults", plan.dump(), reply, &status) && status == 200;
}

bool TestService::Reset(const std::string& prefix) {
    std::string reply;
    int status = 0;
    return Call(L"POST", "/_control/reset?prefix=" + prefix, "", reply, &status) && status == 200;
}

nlohmann::json TestService::Requests(const std::string& prefix) {
    std::string reply;
    // Requests checks no status; a reply that is not a JSON array, an error body included, gives
    // an empty array.
    if (!Call(L"GET", "/_control/requests?prefix=" + prefix, "", reply)) return nlohmann::json::array();
    nlohmann::json records = nlohmann::json::parse(reply, nullptr, false);
    if (records.is_discarded() || !records.is_array()) return nlohmann::json::array();
    return records;
}

std::string TestService::Body(int seq) {
    std::string reply;
    // A failed call gives empty text, because Call clears the reply first.
    Call(L"GET", "/_control/body?seq=" + std::to_string(seq), "", reply);
    return reply;
}

bool TestService::PutFile(const std::string& relative, const std::string& content) {
    std::string reply;
    int status = 0;
    // The service answers a stored file with 201; any other status counts as failure.
    return Call(L"PUT", "/_control/files/" + relative, content, reply, &status) && status == 201;
}

bool TestService::PutConfig(const std::string& relative, const std::string& content) {
    std::string reply;
    int status = 0;
    return Call(L"PUT", "/_control/config/" + relative, content, reply, &status) && status == 201;
}

std::string RecordedHeader(const nlohmann::json& record, const std::string& name) {
    // Names are compared after lowering ASCII letters, so "Content-Type" matches "content-type".
    const std::wstring wanted = LowerAscii(Utf8ToWide(name));
    if (!record.contains("headers")) return {};
    for (const auto& pair : record["headers"]) {
        // Each header is expected as a two-element [name, value] array; other shapes are skipped.
        if (pair.size() == 2 && LowerAscii(Utf8ToWide(pair[0].get<std::string>())) == wanted) {
            return pair[1].get<std::string>();
        }
    }
    return {};
}

std::string PatternBytes(size_t size, unsigned seed) {
    // A fixed seed makes std::mt19937 give the same bytes on every run, and the low 8 bits of each
    // draw become one byte.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

}  // namespace orva::test
