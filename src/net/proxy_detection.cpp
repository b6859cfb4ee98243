/*
 * Finds the proxy that the current user's Internet Explorer settings name, through WinHTTP.
 * ReadIeProxyConfig copies the settings into an IeProxyConfig, which frees their strings.
 * DetectProxy first tries automatic configuration (the script address, else DHCP and DNS
 * detection) with a short-lived session of its own, then falls back to the manual proxy, which
 * PickManualProxy splits. ApplyIeProxyToSession reads the same settings, asks the caller's session
 * about one URL for each configured method in turn, and sets the last proxy found as a named
 * proxy.
 */
#include "net/proxy_detection.h"

#include <windows.h>
#include <winhttp.h>

#include "base/unique_handle.h"
#include "base/text_utils.h"

namespace orva {

namespace {

constexpr size_t kMaxProxyText = 255;

// The four strings of the IE configuration, released with GlobalFree.
struct IeProxyConfig {
    // False when WinHttpGetIEProxyConfigForCurrentUser failed; the raw fields then stay zeroed, so
    // the handles hold nothing.
    bool read = false;
    bool autoDetect = false;
    UniqueGlobal autoConfigUrl;
    UniqueGlobal proxy;
    UniqueGlobal proxyBypass;

    const wchar_t* AutoConfigUrl() const { return static_cast<const wchar_t*>(autoConfigUrl.get()); }
    const wchar_t* Proxy() const { return static_cast<const wchar_t*>(proxy.get()); }
};

IeProxyConfig ReadIeProxyConfig() {
    IeProxyConfig config;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG raw = {};
    config.read = ::WinHttpGetIEProxyConfigForCurrentUser(&raw) != FALSE;
    config.autoDetect = raw.fAutoDetect != FALSE;
    config.autoConfigUrl.reset(raw.lpszAutoConfigUrl);
    config.proxy.reset(raw.lpszProxy);
    config.proxyBypass.reset(raw.lpszProxyBypass);
    return config;
}

bool HasText(const wchar_t* text) { return text != nullptr && text[0] != L'\0'; }

// The entry after `key` up to the next ";", when `key` occurs.
bool EntryAfter(const std::string& text, const char* key, std::string& entry) {
    // Example: in "http=a:1;https=b:2" the key "https=" gives "b:2"; the last entry runs to the
    // end of the text.
    const size_t at = text.find(key);
    if (at == std::string::npos) return false;
    const size_t start = at + std::char_traits<char>::length(key);
    const size_t end = text.find(';', start);
    entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

std::string Narrow(const wchar_t* text) {
    std::string narrow = WideToUtf8(text);
    // Cut to 255 bytes of UTF-8, the limit that DetectProxy promises for proxyText.
    if (narrow.size() > kMaxProxyText) narrow.resize(kMaxProxyText);
    return narrow;
}

}  // namespace

int PickManualProxy(const std::string& setting, std::string& proxyText) {
    proxyText = setting;
    // A setting without "=" is one proxy for every scheme, kept whole as an HTTP proxy.
    if (setting.find('=') == std::string::npos) return kProxyHttp;
    std::string entry;
    if (EntryAfter(setting, "https=", entry) || EntryAfter(setting, "http=", entry)) {
        proxyText = entry;
        return kProxyHttp;
    }
    if (EntryAfter(setting, "socks=", entry)) {
        proxyText = entry;
        return kProxySocks;
    }
    // A list that names none of the three schemes is kept whole.
    return kProxyHttp;
}

int DetectProxy(std::string& proxyText) {
    proxyText.clear();
    const IeProxyConfig config = ReadIeProxyConfig();

    // Automatic configuration is tried when the settings name a script or detection, and also when
    // they could not be read at all.
    if (!config.read || HasText(config.AutoConfigUrl()) || config.autoDetect) {
        WINHTTP_AUTOPROXY_OPTIONS options = {};
        if (HasText(config.AutoConfigUrl())) {
            options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
            options.lpszAutoConfigUrl = config.AutoConfigUrl();
        } else {
            options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
            options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
        }
        options.fAutoLogonIfChallenged = TRUE;

        WINHTTP_PROXY_INFO info = {};
        BOOL found = FALSE;
        {
            // The session exists only for this lookup and is closed when the block ends, before
            // the result is used.
            UniqueWinHttp session(::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                                WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
            if (session) found = ::WinHttpGetProxyForUrl(session.get(), L"0.0.0.0", &options, &info);
        }
        // The result's strings belong to the caller and are freed here whether or not the lookup
        // succeeded.
        UniqueGlobal proxy(info.lpszProxy);
        UniqueGlobal bypass(info.lpszProxyBypass);
        if (found) {
            // A successful lookup that names no proxy ends the search without consulting the
            // manual proxy.
            if (!HasText(info.lpszProxy)) return kProxyAutoNone;
            proxyText = Narrow(info.lpszProxy);
            return kProxyHttp;
        }
    }

    // Reached when automatic configuration was not set up or its lookup failed.
    if (HasText(config.Proxy())) return PickManualProxy(Narrow(config.Proxy()), proxyText);
    return kProxyNone;
}

void ApplyIeProxyToSession(void* session, const std::wstring& url) {
    const IeProxyConfig config = ReadIeProxyConfig();
    if (!config.read) return;

    std::wstring proxy;
    if (HasText(config.Proxy())) proxy = config.Proxy();

    // Each lookup replaces proxy only with a non-empty result, so the script's answer overrides
    // the manual proxy and detection's answer overrides both.
    auto askScript = [&](WINHTTP_AUTOPROXY_OPTIONS options) {
        options.fAutoLogonIfChallenged = TRUE;
        WINHTTP_PROXY_INFO info = {};
        const BOOL found = ::WinHttpGetProxyForUrl(session, url.c_str(), &options, &info);
        UniqueGlobal text(info.lpszProxy);
        UniqueGlobal bypass(info.lpszProxyBypass);
        if (found && HasText(info.lpszProxy)) proxy = info.lpszProxy;
    };
    if (HasText(config.AutoConfigUrl())) {
        WINHTTP_AUTOPROXY_OPTIONS options = {};
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = config.AutoConfigUrl();
        askScript(options);
    }
    if (config.autoDetect) {
        WINHTTP_AUTOPROXY_OPTIONS options = {};
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
        askScript(options);
    }
    if (proxy.empty()) return;

    WINHTTP_PROXY_INFO named = {};
    named.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    // lpszProxy is not const, hence the pointer into the local string, which outlives the call.
    named.lpszProxy = &proxy[0];
    ::WinHttpSetOption(session, WINHTTP_OPTION_PROXY, &named, sizeof(named));
}

}  // namespace orva
