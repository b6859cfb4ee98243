/*
 * Keeps one process-wide proxy string for the curl fallback behind a slim lock and picks from it
 * the proxy for a given URL. ReadIeProxyForCurl fills the string from WinINet's per-connection
 * proxy server, but only while ProxyEnable is set. CurlProxyText hands out a copy, so
 * CurlProxyForUrl works on its own string without the lock.
 */
#include "net/curl_proxy.h"

#include <windows.h>
#include <wininet.h>

#include "base/installer_log.h"
#include "base/registry_utils.h"
#include "base/slim_lock.h"
#include "base/unique_handle.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// Function-local statics are built on first use, so the lock and the text exist before any caller
// reaches them.
SlimLock& ProxyMutex() {
    static SlimLock mutex;
    return mutex;
}

std::string& ProxyText() {
    static std::string text;
    return text;
}

// Only the text's ASCII capitals are folded, so `prefix` must be given in lower case.
bool StartsWithNoCaseA(const std::string& text, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool ProxyEnabledInRegistry() {
    UniqueHKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                        KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
        return false;
    }
    DWORD value = 0;
    return ReadRegistryDword(key.get(), L"ProxyEnable", value) == ERROR_SUCCESS && value != 0;
}

}  // namespace

std::string CurlProxyText() {
    SlimLockGuard lock(ProxyMutex());
    return ProxyText();
}

void SetCurlProxyText(const std::string& text) {
    SlimLockGuard lock(ProxyMutex());
    ProxyText() = text;
}

void ReadIeProxyForCurl() {
    INTERNET_PER_CONN_OPTIONA options[2] = {};
    options[0].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    options[1].dwOption = INTERNET_PER_CONN_FLAGS;
    INTERNET_PER_CONN_OPTION_LISTA list = {};
    list.dwSize = sizeof(list);
    list.pszConnection = nullptr;
    list.dwOptionCount = 2;
    list.pOptions = options;
    DWORD size = sizeof(list);
    const BOOL queried = ::InternetQueryOptionA(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, &size);
    // The server string WinINet hands back is owned here and released when the function returns,
    // whether or not it is used.
    UniqueGlobal server(queried ? options[0].Value.pszValue : nullptr);

    std::string text;
    // A failed query, a cleared ProxyEnable or no server string stores an empty text, so an
    // earlier proxy does not stay in use.
    if (queried && ProxyEnabledInRegistry() && server) text = static_cast<const char*>(server.get());
    SetCurlProxyText(text);
    if (!text.empty()) LogDebug(L"Proxy: %s", Utf8ToWide(text).c_str());
}

std::string CurlProxyForUrl(const std::string& proxyText, const std::string& url) {
    if (proxyText.empty()) return {};
    const char* key = nullptr;
    if (StartsWithNoCaseA(url, "http://")) {
        key = "http=";
    } else if (StartsWithNoCaseA(url, "https://")) {
        key = "https=";
    }
    if (key != nullptr) {
        const size_t at = proxyText.find(key);
        if (at != std::string::npos) {
            const size_t start = at + std::char_traits<char>::length(key);
            const size_t end = proxyText.find(';', start);
            return proxyText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
    }
    // With no entry for the scheme, a text holding other "key=" entries yields no proxy.
    if (proxyText.find('=') == std::string::npos) return proxyText;
    return {};
}

}  // namespace orva
