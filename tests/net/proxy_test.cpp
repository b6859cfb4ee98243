// Proxy texts: what the WinHTTP detection, the transfer engine and the curl fallback make of the
// Internet Explorer settings. Only texts: no test here connects anywhere.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "base/unique_handle.h"
#include "net/curl_proxy.h"
#include "net/proxy_detection.h"
#include "net/request_header.h"

namespace orva {
namespace {

// In a scheme list, the https entry wins over http whatever the order, and http is the next
// choice. A socks entry gives kProxySocks. When no used entry is present, the whole setting is
// returned unchanged as an http proxy, while an empty https value gives an empty proxy.
TEST(ProxyText, ManualSettingForTheTransferEngine) {
    struct Case {
        const char* setting;
        int kind;
        const char* proxy;
    };
    const Case cases[] = {
        {"proxy1:8080", kProxyHttp, "proxy1:8080"},
        {"http=proxy1:8080;https=proxy2:8443", kProxyHttp, "proxy2:8443"},
        {"https=proxy2:8443;http=proxy1:8080", kProxyHttp, "proxy2:8443"},
        {"http=proxy1:8080;ftp=f:21", kProxyHttp, "proxy1:8080"},
        {"ftp=f:21;socks=s:1080", kProxySocks, "s:1080"},
        {"ftp=f:21", kProxyHttp, "ftp=f:21"},  // no entry we use: the whole setting stays
        {"https=", kProxyHttp, ""},
    };
    for (const Case& c : cases) {
        std::string proxy;
        EXPECT_EQ(c.kind, PickManualProxy(c.setting, proxy)) << c.setting;
        EXPECT_EQ(c.proxy, proxy) << c.setting;
    }
}

// For an http proxy the text is split into host and port, and the port reads 80 when the text has
// none. The socks, none and auto-none kinds leave the host empty.
TEST(ProxyText, DetectedProxyInTheRequestHeader) {
    struct Case {
        int kind;
        const char* text;
        const wchar_t* host;
        int port;
    };
    const Case cases[] = {
        {kProxyHttp, "proxy2:8443", L"proxy2", 8443},
        {kProxyHttp, "proxy1", L"proxy1", 80},
        {kProxySocks, "s:1080", L"", 80},
        {kProxyNone, "", L"", 80},
        {kProxyAutoNone, "", L"", 80},
    };
    for (const Case& c : cases) {
        RequestHeader header;
        ApplyDetectedProxy(c.kind, c.text, header);
        EXPECT_EQ(c.host, header.proxyHost) << c.text;
        EXPECT_EQ(c.port, header.proxyPort) << c.text;
    }
}

// The scheme is matched without regard to case. A plain host:port entry serves both schemes. A
// list without an entry for the URL's scheme, or with only socks, gives an empty text, which means
// a direct connection.
TEST(ProxyText, CurlChoosesTheEntryOfTheUrlsScheme) {
    struct Case {
        const char* setting;
        const char* url;
        const char* proxy;
    };
    const Case cases[] = {
        {"", "http://h/x", ""},
        {"proxy:3128", "http://h/x", "proxy:3128"},
        {"proxy:3128", "https://h/x", "proxy:3128"},
        {"http=p1:8080;https=p2:8443", "http://h/x", "p1:8080"},
        {"http=p1:8080;https=p2:8443", "HTTPS://h/x", "p2:8443"},
        {"https=p2:8443", "http://h/x", ""},
        {"https=p2:8443", "https://h/x", "p2:8443"},
        {"socks=s:1080", "https://h/x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.proxy, CurlProxyForUrl(c.setting, c.url)) << c.setting << " for " << c.url;
    }
}

// Saves the current user's Internet settings and puts them back afterwards.
class InternetSettings : public ::testing::Test {
protected:
    // Both keys are opened under HKEY_CURRENT_USER, so the tests change only the current user's
    // settings.
    static constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    static constexpr wchar_t kConnectionsKey[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

    // The indices 0 to 2 pair each value with its slot in saved_, and TearDown must use the same
    // pairing.
    void SetUp() override {
        Save(kSettingsKey, L"ProxyEnable", saved_[0]);
        Save(kSettingsKey, L"ProxyServer", saved_[1]);
        Save(kConnectionsKey, L"DefaultConnectionSettings", saved_[2]);
    }
    // Besides the registry values, the curl proxy text is cleared, because ReadIeProxyForCurl
    // stores it for the whole process.
    void TearDown() override {
        Restore(kSettingsKey, L"ProxyEnable", saved_[0]);
        Restore(kSettingsKey, L"ProxyServer", saved_[1]);
        Restore(kConnectionsKey, L"DefaultConnectionSettings", saved_[2]);
        SetCurlProxyText("");
    }

    // The IE connection settings blob: manual proxy only, no script, no automatic detection.
    static void SetManualProxy(const std::string& proxy) {
        // The DWORDs are copied in memory order, which is little-endian on Windows.
        std::vector<BYTE> blob;
        auto put = [&](DWORD value) {
            const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
            blob.insert(blob.end(), bytes, bytes + sizeof(value));
        };
        put(0x46);
        put(1);
        put(proxy.empty() ? 1 : 3);  // direct, plus the manual proxy when given
        // The length prefix is followed by the proxy bytes with no terminator; "a:1" becomes the
        // length 3 and then three bytes.
        put(static_cast<DWORD>(proxy.size()));
        blob.insert(blob.end(), proxy.begin(), proxy.end());
        put(0);  // bypass list
        put(0);  // configuration script
        UniqueHKey key;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kConnectionsKey, 0, nullptr, 0, KEY_SET_VALUE,
                                                   nullptr, key.put(), nullptr));
        ::RegSetValueExW(key.get(), L"DefaultConnectionSettings", 0, REG_BINARY, blob.data(),
                         static_cast<DWORD>(blob.size()));
    }

    static void SetIeProxy(DWORD enable, const std::wstring& server) {
        UniqueHKey key;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                                                   nullptr, key.put(), nullptr));
        ::RegSetValueExW(key.get(), L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable),
                         sizeof(enable));
        ::RegSetValueExW(key.get(), L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                         static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t)));
    }

private:
    // When present is false the value did not exist before the test, and Restore deletes it
    // instead of writing it back.
    struct Saved {
        bool present = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    // The value is queried twice: first for its type and size, then into a buffer of that size. A
    // missing key or value leaves present false.
    static void Save(const wchar_t* path, const wchar_t* name, Saved& saved) {
        UniqueHKey key;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return;
        DWORD size = 0;
        if (::RegQueryValueExW(key.get(), name, nullptr, &saved.type, nullptr, &size) != ERROR_SUCCESS) return;
        saved.data.resize(size);
        saved.present = ::RegQueryValueExW(key.get(), name, nullptr, &saved.type, saved.data.data(), &size) ==
                        ERROR_SUCCESS;
    }
    // Restore creates the key when it is missing, so a value absent before the test can still be
    // deleted or rewritten.
    static void Restore(const wchar_t* path, const wchar_t* name, const Saved& saved) {
        UniqueHKey key;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
            ERROR_SUCCESS) {
            return;
        }
        if (saved.present) {
            ::RegSetValueExW(key.get(), name, 0, saved.type, saved.data.data(), static_cast<DWORD>(saved.data.size()));
        } else {
            ::RegDeleteValueW(key.get(), name);
        }
    }
    Saved saved_[3];
};

// DetectProxy applies the same https-first choice as PickManualProxy to the stored blob.
// MakeRequestHeader splits that proxy into host and port and copies resumeOffset into rangeStart.
// An empty manual setting stores flag 1 only and yields kProxyNone.
TEST_F(InternetSettings, DetectProxyTakesTheHttpsEntryOfAManualList) {
    // Loopback addresses only, although nothing connects: the texts are what is checked.
    SetManualProxy("http=127.0.0.11:8080;https=127.0.0.12:8443");
    std::string proxy;
    EXPECT_EQ(kProxyHttp, DetectProxy(proxy));
    EXPECT_EQ("127.0.0.12:8443", proxy);

    DownloadTarget target;
    target.resumeOffset = 5;
    const RequestHeader header = MakeRequestHeader(target, L"https://127.0.0.1/x");
    EXPECT_EQ(L"127.0.0.12", header.proxyHost);
    EXPECT_EQ(8443, header.proxyPort);
    EXPECT_EQ(5u, header.rangeStart);

    SetManualProxy("");
    EXPECT_EQ(kProxyNone, DetectProxy(proxy));
    EXPECT_EQ("", proxy);
}

// ProxyEnable 0 empties the curl proxy even though ProxyServer still holds an address.
TEST_F(InternetSettings, ReadIeProxyForCurlFollowsProxyEnable) {
    SetIeProxy(1, L"127.0.0.13:3128");
    ReadIeProxyForCurl();
    EXPECT_EQ("127.0.0.13:3128", CurlProxyText());

    SetIeProxy(0, L"127.0.0.13:3128");
    ReadIeProxyForCurl();
    EXPECT_EQ("", CurlProxyText());
}

}  // namespace
}  // namespace orva
