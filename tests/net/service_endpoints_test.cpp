// Addresses of the web service: the configuration path, the hub settings file, and the
// configuration endpoint of the local service answering the engine's request.
#include "net/service_endpoints.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/settings.h"
#include "net/hub_settings.h"
#include "base/text_utils.h"
#include "support/test_service.h"
#include "transfer_owner.h"

namespace orva {
namespace {

// The cases show the id is cut at its first underscore: "kestrelapp2026_abc" becomes
// "kestrelapp2026", "a_b_c" becomes "a" and "_lead" becomes empty. arch=x64 appears only for
// 64-bit Windows, and instver is fixed. test=2 is added for executables named with "-testing"
// before ".exe" in any case, but not for a plain "testing.exe".
TEST(ServiceEndpoints, ConfigurationPath) {
    struct Case {
        const wchar_t* id;
        bool windows64;
        const wchar_t* exe;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"kestrelapp2026_abc", true, L"C:\\d\\OrvaInstaller.exe", L"/api/install/kestrelapp2026?arch=x64&instver=3.0.2.25"},
        {L"kestrelapp2026", false, L"C:\\d\\OrvaInstaller.exe", L"/api/install/kestrelapp2026?instver=3.0.2.25"},
        {L"a_b_c", false, L"C:\\d\\x-testing.exe", L"/api/install/a?instver=3.0.2.25&test=2"},
        {L"orva365", true, L"C:\\D\\SETUP-TESTING.EXE", L"/api/install/orva365?arch=x64&instver=3.0.2.25&test=2"},
        {L"orva365", true, L"C:\\d\\testing.exe", L"/api/install/orva365?arch=x64&instver=3.0.2.25"},
        {L"_lead", false, L"C:\\d\\a.exe", L"/api/install/?instver=3.0.2.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.path, ConfigurationPath(c.id, c.windows64, c.exe)) << c.id << " " << c.exe;
    }
    // The full addresses are the settings' origins followed by these fixed paths.
    EXPECT_EQ(Settings().serviceOrigin + L"/api/install/k?instver=3.0.2.25",
              ConfigurationAddress(L"k", false, L"C:\\a.exe"));
    EXPECT_EQ(Settings().serviceOrigin + L"/api/setting/general", RetrySettingsAddress());
    EXPECT_EQ(Settings().ticketOrigin + L"/api/v2/tickets", TicketAddress());
}

// A value is returned only when the file is a JSON object whose key holds a non-empty string. A
// missing file, an empty file, invalid JSON, an array, a number, null, an empty string or an
// absent key all give nothing. The types of other keys do not matter.
TEST(HubSettingsFile, OnlyNonEmptyStringsCount) {
    test::ScratchFolder scratch;
    struct Case {
        const char* content;  // null: no file
        const char* versionServer;  // null: nothing
    };
    const Case cases[] = {
        {nullptr, nullptr},
        {"", nullptr},
        {"not json", nullptr},
        {"[\"versionServer\"]", nullptr},
        {"{\"versionServer\": 5}", nullptr},
        {"{\"versionServer\": null}", nullptr},
        {"{\"versionServer\": \"\"}", nullptr},
        {"{\"accountServer\": \"https://a\"}", nullptr},
        {"{\"versionServer\": \"https://v.example.test/check\", \"accountServer\": 1}", "https://v.example.test/check"},
    };
    // Each case gets its own file, so a case that writes no file cannot read an earlier case's
    // file.
    int index = 0;
    for (const Case& c : cases) {
        const std::wstring path = scratch.File(L"hub" + std::to_wstring(index++) + L".json");
        // The temporary ofstream is destroyed at the end of the statement, so the file is closed
        // before it is read.
        if (c.content != nullptr) std::ofstream(path.c_str(), std::ios::binary) << c.content;
        const auto value = ReadHubSettingsFrom(path, kHubVersionServerKey);
        if (c.versionServer == nullptr) {
            EXPECT_FALSE(value.has_value()) << (c.content ? c.content : "(no file)");
        } else {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(Utf8ToWide(c.versionServer), *value);
        }
    }
}

// The hub settings file is the user's to write; the elevated installer follows its
// "versionServer" only to the service's own host and port over https.
TEST(ServiceEndpoints, VersionServerIsTrustedOnlyOnTheServiceHostOverHttps) {
    // These cases accept only https on the origin's host, compared without regard to case, on the
    // default port, with or without ":443". They reject plain http, another port, a longer host,
    // the host in the path, a user-info prefix, CR/LF or control characters, a missing scheme and
    // an empty address.
    const std::wstring origin = L"https://api.orva-suite.com";
    struct Case {
        const wchar_t* address;
        bool trusted;
    };
    const Case cases[] = {
        {L"https://api.orva-suite.com/api/update/check?channel=beta", true},
        {L"https://API.Orva-Suite.com/v2/check", true},
        {L"https://api.orva-suite.com:443/api/update/check", true},
        {L"http://api.orva-suite.com/api/update/check", false},
        {L"https://api.orva-suite.com:8443/api/update/check", false},
        {L"https://api.orva-suite.com.evil.test/api/update/check", false},
        {L"https://evil.test/api.orva-suite.com", false},
        {L"https://api.orva-suite.com@evil.test/api/update/check", false},
        {L"https://api.orva-suite.com/check\r\nHost: evil.test", false},
        {L"https://api.orva-suite.com/a\x01" L"b", false},
        {L"api.orva-suite.com/api/update/check", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTrustedVersionServer(c.address, origin), c.trusted) << WideToUtf8(c.address);
    }
    // The length 30 keeps the embedded NUL and the "b" after it inside the wstring: 28 characters
    // up to "/a", then the NUL, then "b".
    EXPECT_FALSE(IsTrustedVersionServer(std::wstring(L"https://api.orva-suite.com/a\0b", 30), origin));
    // An origin that cannot be parsed trusts no address.
    EXPECT_FALSE(IsTrustedVersionServer(L"https://api.orva-suite.com/", L"not an origin"));
    EXPECT_TRUE(IsTrustedVersionServer(L"https://127.0.0.1:4433/x", L"https://127.0.0.1:4433"));
    // Hosts are compared as given, so "localhost" does not match an origin of 127.0.0.1.
    EXPECT_FALSE(IsTrustedVersionServer(L"https://localhost:4433/x", L"https://127.0.0.1:4433"));
}

// The process id makes the configuration name unique to this run. Reset clears earlier records of
// the path, so exactly one request is expected. The "_campaign" suffix is cut off, and the
// "-testing" executable name on 64-bit Windows yields the recorded query.
TEST(ServiceEndpoints, ConfigurationEndpointServesTheFileAndRecordsTheQuery) {
    ORVA_REQUIRE_TEST_SERVICE();
    auto& service = test::TestService::Get();
    const std::string id = "netcfg" + std::to_string(::GetCurrentProcessId());
    const std::string ini = "[setup]\r\nproductname=Orva Test\r\n";
    ASSERT_TRUE(service.PutConfig(id + ".ini", ini));
    service.Reset("/api/install/" + id);

    test::ScratchFolder scratch;
    test::TransferOwner owner;
    const std::wstring path = ConfigurationPath(Utf8ToWide(id) + L"_campaign", true, L"C:\\x\\OrvaInstaller-testing.exe");
    RequestHeader header;
    header.url = test::TestService::Url(L"https", service.httpsPort, WideToUtf8(path));
    header.target.path = scratch.File(L"OrvaInstaller.ini");
    // Start returns at once with a request id, and WaitFinished allows the transfer up to 30 s to
    // complete.
    const int requestId = owner.Start(header);
    ASSERT_TRUE(owner.WaitFinished(requestId, 30000));
    EXPECT_EQ(200, owner.Finished(requestId)->statusCode);
    EXPECT_EQ(ini, test::ReadWholeFile(scratch.File(L"OrvaInstaller.ini")));

    const auto records = service.Requests("/api/install/" + id);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("arch=x64&instver=3.0.2.25&test=2", records[0]["query"]);
}

}  // namespace
}  // namespace orva
