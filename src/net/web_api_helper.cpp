#include "net/web_api_helper.h"

#include <windows.h>
#include <versionhelpers.h>
#include <winhttp.h>

#include <vector>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "net/proxy_detection.h"

namespace orva {

thread_local std::atomic<int> WebAPIHelper::lastErrorCode{0};
thread_local std::atomic<int> WebAPIHelper::httpStatusCode{200};

namespace {

constexpr wchar_t kAgent[] = L"Orva/1.0";
// WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY (Windows 8.1 and later).
constexpr DWORD kAccessAutomaticProxy = 4;
// TLS 1.0, 1.1 and 1.2, which Windows 7 and 8 do not all enable by default.
constexpr DWORD kTlsProtocols = 0xA80;

bool QueryStatus(HINTERNET request, DWORD& status) {
    DWORD size = sizeof(status);
    return ::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) != FALSE;
}

// Logs "Error <code> in <api>" and keeps the code as the thread's last error for the fail path.
void LogApiError(const wchar_t* api) {
    const DWORD error = ::GetLastError();
    LogDebug(L"Error %d in %s", static_cast<int>(error), api);
    ::SetLastError(error);
}

}  // namespace

bool ParseWebServiceUrl(const std::wstring& url, WebServiceTarget& target) {
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (url.empty() || !::WinHttpCrackUrl(url.c_str(), 0, 0, &parts) || parts.lpszHostName == nullptr) return false;

    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    // The path runs to the end of the URL, so it carries the query too.
    target.path = parts.lpszUrlPath != nullptr ? std::wstring(parts.lpszUrlPath) : std::wstring(L"/");
    if (target.path.empty()) target.path = L"/";
    // A port the URL names is used; otherwise 443, since the request is always secure.
    const wchar_t* afterHost = parts.lpszHostName + parts.dwHostNameLength;
    target.port = *afterHost == L':' ? parts.nPort : INTERNET_DEFAULT_HTTPS_PORT;
    return true;
}

bool WebAPIHelper::Request(const std::wstring& url, const std::string& body, std::wstring& responseHeaders,
                           std::string& response, const std::wstring& verb, const std::wstring& extraHeaders) {
    lastErrorCode = 0;
    httpStatusCode = 200;

    WebServiceTarget target;
    if (!ParseWebServiceUrl(url, target)) {
        LogDebug(L"Invalid url: %s", url.c_str());
        return false;
    }

    UniqueWinHttp session;
    UniqueWinHttp connection;
    UniqueWinHttp request;
    auto fail = [&]() {
        lastErrorCode = static_cast<int>(::GetLastError());
        DWORD status = 0;
        if (request && QueryStatus(request.get(), status)) httpStatusCode = static_cast<int>(status);
        LogDebug(L"WebAPIHelper::Request Error occurred, LastErrorCode:%d, dwStatusCode:%d", lastErrorCode.load(),
                 httpStatusCode.load());
        return false;
    };

    const bool windows81 = ::IsWindowsVersionOrGreater(6, 3, 0);
    if (windows81) {
        session.reset(::WinHttpOpen(kAgent, kAccessAutomaticProxy, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    if (!session) {
        session.reset(::WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0));
        if (session) ApplyIeProxyToSession(session.get(), url);
    }
    if (!session) {
        LogApiError(L"WinHttpOpen");
        return fail();
    }

    if (!windows81 && ::IsWindowsVersionOrGreater(6, 1, 0)) {
        DWORD protocols = kTlsProtocols;
        if (!::WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) {
            LogDebug(L"Error WinHttpSetOption WINHTTP_OPTION_SECURE_PROTOCOLS");
        }
    }

    connection.reset(::WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
    if (!connection) {
        LogApiError(L"WinHttpConnect");
        return fail();
    }

    // Always a secure request; the server's certificate is verified in full (no ignore flags).
    request.reset(::WinHttpOpenRequest(connection.get(), verb.c_str(), target.path.c_str(), nullptr,
                                       WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
    if (!request) {
        LogApiError(L"WinHttpOpenRequest");
        return fail();
    }

    const std::wstring headers = extraHeaders.empty() ? std::wstring(L"Content-Type: application/json") : extraHeaders;
    ::WinHttpAddRequestHeaders(request.get(), headers.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);

    void* optional = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
    const DWORD bodyLength = static_cast<DWORD>(body.size());
    if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, optional, bodyLength, bodyLength, 0)) {
        LogApiError(L"WinHttpSendRequest");
        return fail();
    }
    if (!::WinHttpReceiveResponse(request.get(), nullptr)) {
        LogApiError(L"WinHttpReceiveResponse");
        return fail();
    }

    DWORD status = 0;
    if (QueryStatus(request.get(), status)) httpStatusCode = static_cast<int>(status);
    if (status >= 500 && status <= 599) {
        LogDebug(L"Server error responses, dwStatusCode:%d", static_cast<int>(status));
        return fail();
    }

    DWORD headerBytes = 0;
    ::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                          &headerBytes, WINHTTP_NO_HEADER_INDEX);
    if (headerBytes > 0) {
        std::vector<wchar_t> text(headerBytes / sizeof(wchar_t) + 1, L'\0');
        if (::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                                  text.data(), &headerBytes, WINHTTP_NO_HEADER_INDEX)) {
            responseHeaders.assign(text.data());
        }
    }

    for (;;) {
        DWORD available = 0;
        if (!::WinHttpQueryDataAvailable(request.get(), &available)) {
            LogApiError(L"WinHttpQueryDataAvailable");
            return fail();
        }
        if (available == 0) break;
        std::vector<char> chunk(static_cast<size_t>(available) + 1, '\0');
        DWORD read = 0;
        const BOOL ok = ::WinHttpReadData(request.get(), chunk.data(), available, &read);
        response.append(chunk.data(), read);
        if (!ok) {
            LogApiError(L"WinHttpReadData");
            return fail();
        }
    }
    return true;
}

}  // namespace orva
