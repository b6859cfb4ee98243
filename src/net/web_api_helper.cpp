#include "net/web_api_helper.h"

#include <windows.h>
#include <process.h>
#include <versionhelpers.h>
#include <winhttp.h>

#include <memory>
#include <vector>

#include "base/installer_log.h"
#include "base/settings.h"
#include "base/unique_handle.h"
#include "net/proxy_detection.h"
#include "net/redirect_target.h"
#include "net/transfer_watch.h"

namespace orva {

thread_local std::atomic<int> WebAPIHelper::lastErrorCode{0};
thread_local std::atomic<int> WebAPIHelper::httpStatusCode{200};

namespace {

constexpr wchar_t kAgent[] = L"Orva/1.0";
// WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY (Windows 8.1 and later).
constexpr DWORD kAccessAutomaticProxy = 4;
// How often a waiting caller checks the time bounds of its request.
constexpr DWORD kBoundCheckMs = 100;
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

// One request as the worker thread runs it: what it sends, what it has seen so far (read by the
// waiting caller for the time bounds) and what it got. Shared by the two threads; a caller that
// gives up on a request leaves it to the worker, which frees it when it ends.
struct SharedExchange {
    std::wstring url;
    std::string body;
    std::wstring verb;
    std::wstring extraHeaders;
    TransferLimits limits;

    std::atomic<bool> headersIn{false};
    std::atomic<int64_t> received{0};
    std::atomic<int> status{200};
    // Set when the caller gave up on the request and has logged its end already.
    std::atomic<bool> abandoned{false};

    bool ok = false;
    int lastError = 0;  // written by the worker, read once it has ended
    bool headersRead = false;
    std::wstring responseHeaders;
    std::string response;
};

// Steps from the send to the end of the body on an open request; false on a failure (logged,
// with the thread's last error kept for the fail path).
bool Exchange(HINTERNET request, SharedExchange& x) {
    const std::string& body = x.body;
    void* optional = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
    const DWORD bodyLength = static_cast<DWORD>(body.size());
    if (!::WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, optional, bodyLength, bodyLength, 0)) {
        LogApiError(L"WinHttpSendRequest");
        return false;
    }
    if (!::WinHttpReceiveResponse(request, nullptr)) {
        LogApiError(L"WinHttpReceiveResponse");
        return false;
    }
    x.headersIn = true;

    DWORD status = 0;
    if (QueryStatus(request, status)) x.status = static_cast<int>(status);
    if (status >= 500 && status <= 599) {
        LogDebug(L"Server error responses, dwStatusCode:%d", static_cast<int>(status));
        return false;
    }
    // WinHTTP follows redirects up to the limit and hands back the one it did not follow.
    if (IsFollowedRedirect(static_cast<int>(status))) {
        LogDebug(L"Transfer stopped, more than %u redirects: %s", static_cast<unsigned>(x.limits.redirectLimit),
                 x.url.c_str());
        ::SetLastError(ERROR_WINHTTP_REDIRECT_FAILED);
        return false;
    }

    DWORD headerBytes = 0;
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &headerBytes,
                          WINHTTP_NO_HEADER_INDEX);
    if (headerBytes > 0) {
        std::vector<wchar_t> text(headerBytes / sizeof(wchar_t) + 1, L'\0');
        if (::WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, text.data(),
                                  &headerBytes, WINHTTP_NO_HEADER_INDEX)) {
            x.responseHeaders.assign(text.data());
            x.headersRead = true;
        }
    }

    for (;;) {
        DWORD available = 0;
        if (!::WinHttpQueryDataAvailable(request, &available)) {
            LogApiError(L"WinHttpQueryDataAvailable");
            return false;
        }
        if (available == 0) break;
        std::vector<char> chunk(static_cast<size_t>(available) + 1, '\0');
        DWORD read = 0;
        const BOOL ok = ::WinHttpReadData(request, chunk.data(), available, &read);
        x.response.append(chunk.data(), read);
        x.received += read;
        if (!ok) {
            LogApiError(L"WinHttpReadData");
            return false;
        }
    }
    return true;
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

namespace {

// The request itself, on the worker thread: every step and its log lines; its error and status
// end in `x`.
bool RunRequest(SharedExchange& x) {
    const std::wstring& url = x.url;
    const std::wstring& verb = x.verb;
    const std::wstring& extraHeaders = x.extraHeaders;

    WebServiceTarget target;
    if (!ParseWebServiceUrl(url, target)) {
        LogDebug(L"Invalid url: %s", url.c_str());
        return false;
    }

    UniqueWinHttp session;
    UniqueWinHttp connection;
    UniqueWinHttp request;
    auto fail = [&]() {
        x.lastError = static_cast<int>(::GetLastError());
        DWORD status = 0;
        if (request && QueryStatus(request.get(), status)) x.status = static_cast<int>(status);
        if (!x.abandoned) {
            LogDebug(L"WebAPIHelper::Request Error occurred, LastErrorCode:%d, dwStatusCode:%d", x.lastError,
                     x.status.load());
        }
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

    // WinHTTP's own bounds: connecting, and as a last resort every single wait for data; the
    // waiting caller keeps the answer and low-speed bounds.
    const TransferLimits& limits = x.limits;
    const int connectMs = static_cast<int>(limits.connectSeconds * 1000);
    const int waitMs = static_cast<int>(limits.LastResortWaitMs());
    ::WinHttpSetTimeouts(request.get(), connectMs, connectMs, waitMs, waitMs);
    DWORD responseTimeout = static_cast<DWORD>(waitMs);
    ::WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                       sizeof(responseTimeout));
    DWORD redirectLimit = limits.redirectLimit;
    ::WinHttpSetOption(request.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirectLimit,
                       sizeof(redirectLimit));

    if (!Exchange(request.get(), x)) return fail();
    return true;
}

// Holds its own reference to the exchange: a caller that gave up no longer does.
using ExchangeReference = std::shared_ptr<SharedExchange>;

unsigned __stdcall ExchangeThreadProc(void* parameter) {
    const std::unique_ptr<ExchangeReference> exchange(static_cast<ExchangeReference*>(parameter));
    SharedExchange& x = **exchange;
    x.ok = RunRequest(x);
    return 0;
}

}  // namespace

// The request runs on a worker thread while the caller keeps its time bounds: a blocked WinHTTP
// call is not reliably ended by closing its handle, so a request that breaks a bound is left to
// its thread, which ends on its own.
bool WebAPIHelper::Request(const std::wstring& url, const std::string& body, std::wstring& responseHeaders,
                           std::string& response, const std::wstring& verb, const std::wstring& extraHeaders) {
    auto x = std::make_shared<SharedExchange>();
    x->url = url;
    x->body = body;
    x->verb = verb;
    x->extraHeaders = extraHeaders;
    x->limits = CurrentTransferLimits();

    auto start = std::make_unique<ExchangeReference>(x);
    UniqueHandle thread(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, ExchangeThreadProc, start.get(), 0, nullptr)));
    if (!thread) {
        x->ok = RunRequest(*x);
    } else {
        start.release();  // the thread frees it
        TransferWatch watch(x->limits, SteadyMs());
        watch.AllowUpload(body.size());
        while (::WaitForSingleObject(thread.get(), kBoundCheckMs) == WAIT_TIMEOUT) {
            const uint64_t now = SteadyMs();
            if (x->headersIn && !watch.headersIn()) watch.HeadersArrived(now, x->received);
            const TransferVerdict verdict = watch.Check(now, x->received);
            if (verdict == TransferVerdict::kWithin) continue;
            x->abandoned = true;
            LogDebug(L"Transfer stopped, %s: %s", watch.Describe(verdict).c_str(), url.c_str());
            lastErrorCode = ERROR_WINHTTP_TIMEOUT;
            httpStatusCode = x->status.load();
            LogDebug(L"WebAPIHelper::Request Error occurred, LastErrorCode:%d, dwStatusCode:%d", lastErrorCode.load(),
                     httpStatusCode.load());
            return false;
        }
    }
    lastErrorCode = x->lastError;
    httpStatusCode = x->status.load();
    if (x->headersRead) responseHeaders = x->responseHeaders;
    response += x->response;
    return x->ok;
}

}  // namespace orva
