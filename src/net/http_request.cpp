#include "net/http_request.h"

#include <process.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "net/curl_download.h"
#include "net/curl_proxy.h"
#include "net/redirect_target.h"
#include "net/file_writer.h"

namespace orva {

namespace {

// INTERNET_OPTION_SUPPRESS_SERVER_AUTH: server authentication challenges are not answered.
constexpr DWORD kOptionSuppressServerAuth = 104;
// The send error that means "revocation could not be checked": retried once ignoring only that.
constexpr DWORD kErrorRevocationUnknown = 12057;

// True when the request's own headers carry credentials (an Authorization line): they are meant
// for the address asked, and a redirect must never take them anywhere else.
bool CarriesCredentials(const std::wstring& headers) {
    const std::wstring lower = L"\r\n" + LowerAscii(headers);
    return lower.find(L"\r\nauthorization:") != std::wstring::npos;
}

// A text value of the answer's headers (first call for the size, then into a buffer of it).
bool QueryText(HINTERNET handle, DWORD info, std::wstring& value) {
    if (handle == nullptr) return false;
    DWORD bytes = 0;
    ::HttpQueryInfoW(handle, info, nullptr, &bytes, nullptr);
    if (bytes == 0) return false;
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 2, L'\0');
    bytes += 2;
    if (!::HttpQueryInfoW(handle, info, text.data(), &bytes, nullptr)) return false;
    value.assign(text.data());
    return true;
}

// Reads what has arrived, at most `capacity` bytes, waiting only for the first byte: a read of a
// whole buffer would wait for all of it, and a slow line would show no progress to the
// low-speed rule. `read` 0 with TRUE: the data has ended.
BOOL ReadArrived(HINTERNET handle, void* buffer, DWORD capacity, DWORD& read) {
    read = 0;
    DWORD available = 0;
    if (!::InternetQueryDataAvailable(handle, &available, 0, 0)) return FALSE;
    if (available == 0) return TRUE;
    return ::InternetReadFile(handle, buffer, available < capacity ? available : capacity, &read);
}

// Reads of the download writer: up to this size a read takes what has arrived; above it, it
// waits for the whole size.
constexpr DWORD kArrivedReadBytes = 16 * 1024;

// The size of the next read after one that asked for `size`, got `read` bytes and took `ms`:
// doubled while whole reads come in quickly (up to a writer slot), back to reads of what has
// arrived as soon as one is slow, so that a line that slows down shows its progress again.
DWORD ReadSizeAfter(DWORD size, DWORD read, ULONGLONG ms) {
    constexpr ULONGLONG kQuickMs = 20;
    constexpr ULONGLONG kSlowMs = 250;
    if (ms >= kSlowMs) return kArrivedReadBytes;
    const bool whole = size > kArrivedReadBytes ? read == size : read >= kArrivedReadBytes / 2;
    if (whole && ms < kQuickMs) return std::min<DWORD>(size * 2, static_cast<DWORD>(inner::CFileWriter::kSlotBytes));
    return size;
}

bool StillRunning(HANDLE thread) { return thread != nullptr && ::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }

HANDLE StartThread(unsigned(__stdcall* proc)(void*), void* argument) {
    return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, argument, 0, nullptr));
}

}  // namespace

FCHttpRequest::FCHttpRequest(int requestId, HWND eventWnd, const RequestHeader& requestHeader,
                             TransferClient& transferClient)
    : id(requestId),
      eventWindow(eventWnd),
      client(transferClient),
      header(requestHeader),
      startTick(::GetTickCount()),
      limits_(CurrentTransferLimits()),
      watch_(limits_, SteadyMs()) {
    if (header.target.fileHandle != nullptr) file_.store(header.target.fileHandle);
    header.target.fileHandle = INVALID_HANDLE_VALUE;
    // Split the URL: scheme, host, port, and the path with its query.
    UrlParts parts;
    SplitUrl(header.url, parts);
    scheme = parts.scheme;
    host = parts.host;
    path = parts.path;
    port = parts.port;
    hopVerb_ = header.verb;
    watch_.AllowUpload(header.postData.size());

    if (!header.proxyHost.empty()) {
        wchar_t proxy[512];
        _snwprintf(proxy, 511, L"%s:%d", header.proxyHost.c_str(), header.proxyPort);
        proxy[511] = L'\0';
        session.reset(::InternetOpenW(header.agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxy, nullptr, 0));
    } else {
        session.reset(::InternetOpenW(header.agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    }
    if (session && !header.proxyUser.empty()) {
        ::InternetSetOptionW(session.get(), INTERNET_OPTION_PROXY_USERNAME, &header.proxyUser[0],
                             static_cast<DWORD>(header.proxyUser.size()));
    }
    if (session && !header.proxyPassword.empty()) {
        ::InternetSetOptionW(session.get(), INTERNET_OPTION_PROXY_PASSWORD, &header.proxyPassword[0],
                             static_cast<DWORD>(header.proxyPassword.size()));
    }
    if (session) {
        // WinINet's own bounds: connecting, and as a last resort (the owner's tick applies the
        // answer and low-speed bounds) every single wait for data.
        DWORD connectMs = limits_.connectSeconds * 1000;
        DWORD waitMs = limits_.LastResortWaitMs();
        ::InternetSetOptionW(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
        ::InternetSetOptionW(session.get(), INTERNET_OPTION_SEND_TIMEOUT, &waitMs, sizeof(waitMs));
        ::InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &waitMs, sizeof(waitMs));
    }

    connectSession_ = session.get();
    connectThread.reset(StartThread(&FCHttpRequest::ConnectThreadProc, this));
    if (!connectThread) {
        // Without its thread the transfer still goes through its steps, on the owner's queue.
        Notify(kEventConnected);
    }
    if (header.timeoutMs != 0) ::SetTimer(eventWindow, static_cast<UINT_PTR>(id), header.timeoutMs, nullptr);
}

FCHttpRequest::~FCHttpRequest() {
    if (header.timeoutMs != 0) ::KillTimer(eventWindow, static_cast<UINT_PTR>(id));
    request.reset();
    connection.reset(connectedHandle_.exchange(nullptr));
    connection.reset();
    session.reset();
    CloseFile();
}

void FCHttpRequest::TakeReceivedData(std::string& out) { buffer.TakeAll(out); }

void FCHttpRequest::CloseFile() {
    inner::FCAutoCSec::Scope lock(fileLock_);
    const HANDLE file = file_.exchange(INVALID_HANDLE_VALUE);
    if (file != nullptr && file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

unsigned __stdcall FCHttpRequest::ConnectThreadProc(void* self) {
    static_cast<FCHttpRequest*>(self)->RunConnect();
    return 0;
}

unsigned __stdcall FCHttpRequest::TransferThreadProc(void* self) {
    static_cast<FCHttpRequest*>(self)->RunTransfer();
    return 0;
}

void FCHttpRequest::Notify(LPARAM event) {
    ::SendNotifyMessageW(eventWindow, kTransferEventMessage, static_cast<WPARAM>(id), event);
}

void FCHttpRequest::RunConnect() {
    void* handle = nullptr;
    if (!aborted_) {
        handle = ::InternetConnectW(connectSession_, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    }
    connectedHandle_.store(handle);
    Notify(kEventConnected);
}

void FCHttpRequest::OnConnected() {
    connectThread.reset();
    connection.reset(connectedHandle_.exchange(nullptr));

    // Redirects are followed by the transfer thread itself, which counts them.
    DWORD flags = header.openFlags | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (scheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    if (connection) {
        request.reset(::HttpOpenRequestW(connection.get(), VerbText(header.verb), path.c_str(), nullptr, nullptr,
                                         nullptr, flags, 0));
    }
    // Certificates are verified in full: no security flag is added here.
    if (request) ::InternetSetOptionW(request.get(), kOptionSuppressServerAuth, nullptr, 0);

    transferThread.reset(StartThread(&FCHttpRequest::TransferThreadProc, this));
    if (!transferThread) {
        LogDebug(L"---------------------HttpSendRequest-----------------------  error:%d\n",
                 static_cast<int>(::GetLastError()));
        Notify(kEventFinished);
    }
}

DWORD FCHttpRequest::SendRequest() {
    std::wstring headerText = header.headers;
    if (header.rangeStart != 0) {
        wchar_t range[64];
        _snwprintf(range, 63, L"Range: bytes=%I64u-\r\n", static_cast<unsigned long long>(header.rangeStart));
        range[63] = L'\0';
        headerText += range;
    }
    // A redirect that turned the verb into GET leaves the body behind.
    const bool withBody = hopVerb_ == header.verb && !header.postData.empty();
    void* body = withBody ? &header.postData[0] : nullptr;
    const DWORD bodyBytes = withBody ? static_cast<DWORD>(header.postData.size()) : 0;
    const HINTERNET handle = CurrentRequest();
    auto send = [&]() -> DWORD {
        if (aborted_) return ERROR_INTERNET_OPERATION_CANCELLED;
        const BOOL sent = ::HttpSendRequestW(handle, headerText.empty() ? nullptr : headerText.c_str(),
                                             static_cast<DWORD>(headerText.size()), body, bodyBytes);
        if (sent) return 0;
        const DWORD error = ::GetLastError();
        return error != 0 ? error : ERROR_INTERNET_INTERNAL_ERROR;
    };

    const auto logged = [](DWORD error) {
        if (error != 0) {
            LogDebug(L"---------------------HttpSendRequest-----------------------  error:%d\n",
                     static_cast<int>(error));
        }
        return error;
    };

    DWORD error = logged(send());
    if (error == kErrorRevocationUnknown && !aborted_) {
        // Only the revocation check is given up; every other certificate check stays.
        DWORD securityFlags = 0;
        DWORD size = sizeof(securityFlags);
        ::InternetQueryOptionW(handle, INTERNET_OPTION_SECURITY_FLAGS, &securityFlags, &size);
        securityFlags |= SECURITY_FLAG_IGNORE_REVOCATION;
        ::InternetSetOptionW(handle, INTERNET_OPTION_SECURITY_FLAGS, &securityFlags, sizeof(securityFlags));
        error = logged(send());
    }
    if (error == 0 && AnswerStatus() == 0) error = logged(ERROR_INTERNET_CONNECTION_RESET);
    return error;
}

// The answer's status code, 0 when it has no status line. Under Wine, WinINet can report a
// request as sent when the connection was reset before any answer came; there is no status code
// then, and the send has failed as surely as when the call says so.
int FCHttpRequest::AnswerStatus() {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!::HttpQueryInfoW(CurrentRequest(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                          nullptr)) {
        return 0;
    }
    return static_cast<int>(status);
}

void* FCHttpRequest::CurrentRequest() {
    std::lock_guard<std::mutex> lock(handleLock_);
    return request.get();
}

bool FCHttpRequest::FollowRedirects(DWORD& error) {
    std::wstring url = header.url;
    for (DWORD hops = 0;;) {
        const int status = AnswerStatus();
        if (!IsFollowedRedirect(status)) return true;
        // The redirect is the answer then: the request fails as the owner sees fit.
        if (CarriesCredentials(header.headers)) {
            LogDebug(L"Redirect not followed, the request carries credentials: %s", header.url.c_str());
            return true;
        }
        std::wstring location, next;
        QueryText(CurrentRequest(), HTTP_QUERY_LOCATION, location);
        // Without a followable Location the redirect is the answer.
        if (!ResolveRedirect(url, location, next)) return true;
        if (++hops > limits_.redirectLimit) {
            LogDebug(L"Transfer stopped, more than %u redirects: %s", static_cast<unsigned>(limits_.redirectLimit),
                     header.url.c_str());
            return false;
        }
        LogDebug(L"Redirect %u: %s", static_cast<unsigned>(hops), next.c_str());
        if (!OpenHop(next, VerbAfterRedirect(status, hopVerb_))) return false;
        url = next;
        error = SendRequest();
        if (error != 0) return true;
    }
}

bool FCHttpRequest::OpenHop(const std::wstring& url, int verb) {
    UrlParts parts;
    if (!SplitUrl(url, parts)) return false;
    DWORD flags = header.openFlags | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (parts.scheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    std::lock_guard<std::mutex> lock(handleLock_);
    if (aborted_ || !session) return false;
    request.reset();
    connection.reset(::InternetConnectW(session.get(), parts.host.c_str(), parts.port, nullptr, nullptr,
                                        INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return false;
    request.reset(::HttpOpenRequestW(connection.get(), VerbText(verb), parts.path.c_str(), nullptr, nullptr, nullptr,
                                     flags, 0));
    if (!request) return false;
    ::InternetSetOptionW(request.get(), kOptionSuppressServerAuth, nullptr, 0);
    hopVerb_ = verb;
    return true;
}

void FCHttpRequest::RunTransfer() {
    DWORD error = SendRequest();
    // A redirect loop ends like a network failure: no answer, no body, and no fallback, which
    // would only meet the same loop.
    const bool followed = error != 0 || FollowRedirects(error);
    int sending = kSending;
    if (!followed) {
        phase_.compare_exchange_strong(sending, kDone);
    } else if (error != 0) {
        // The fallback can only fetch: a form post that could not be sent has failed.
        if (!aborted_ && header.postData.empty() && phase_.compare_exchange_strong(sending, kFallback)) {
            RunFallback();
        }
    } else if (phase_.compare_exchange_strong(sending, kReading)) {
        const int status = AnswerStatus();
        Notify(kEventHeaders);
        // Only a successful reply becomes the file's content; an error page never does.
        const HANDLE file = File();
        if (status >= 200 && status < 300 && file != nullptr && file != INVALID_HANDLE_VALUE) {
            // A server that ignores the Range sends the whole file: it replaces the part the file
            // had instead of following it.
            if (status == 200 && header.rangeStart != 0 && !StartFileOver()) {
                writeFailed_ = true;
                readOk = false;
                CloseFile();
            } else {
                StreamToFile();
            }
        } else {
            ReadLoop();
        }
        int reading = kReading;
        phase_.compare_exchange_strong(reading, kDone);
    }
    Notify(kEventFinished);
}

void FCHttpRequest::RunFallback() {
    LogDebug(L"Use curl retry! status error:%d", response.statusCode);
    usedFallback_ = true;
    CloseFile();  // the fallback creates the file afresh by its path
    ReadIeProxyForCurl();
    const HWND window = eventWindow;
    const int requestId = id;
    CurlProgressSink sink = [window, requestId](int value) {
        ::PostMessageW(window, kFallbackProgressMessage, static_cast<WPARAM>(value), static_cast<LPARAM>(requestId));
    };
    response.statusCode = CurlDownload(header.url, header.target.path, sink, &aborted_);
    LogDebug(L"Curl retry result:%d", response.statusCode);
}

void FCHttpRequest::ReadLoop() {
    const HINTERNET handle = CurrentRequest();
    std::vector<char> chunk(kReadChunkBytes);
    BOOL ok = FALSE;
    for (;;) {
        if (aborted_) {
            ok = FALSE;
            break;
        }
        DWORD read = 0;
        ok = ReadArrived(handle, chunk.data(), kReadChunkBytes, read);
        if (!ok || read == 0) break;
        if (!buffer.Append(chunk.data(), read)) {
            ok = FALSE;
            break;
        }
        received += read;
        buffer.WaitWhileFull(kMaxBufferedBytes, &aborted_);
    }
    readOk = ok != FALSE;
}

// Reads the reply into the writer's slots, one read per slot, while the writer thread writes
// the slots before it to the file; every read is queued at once, so what arrived before an abort
// or a stall is in the file. The size of a read follows the line (ReadSizeAfter): on a slow line
// it takes just what has arrived (ReadArrived), so the low-speed rule sees every byte; on a fast
// line it waits for up to a whole slot, since small reads would cost most of its speed under
// WinINet.
void FCHttpRequest::StreamToFile() {
    const HINTERNET handle = CurrentRequest();
    const std::shared_ptr<ByteSink> sink = header.target.sink;
    inner::CFileWriter writer;
    inner::CFileWriter::ConsumeFn consume;
    if (sink) consume = [sink](const char* data, size_t size) { sink->Consume(data, size); };
    if (!writer.Start([this](const char* data, size_t size) { return WriteToFile(data, size); }, consume)) {
        LogError(L"The download file writer could not start: %d", static_cast<int>(::GetLastError()));
        writeFailed_ = true;
        readOk = false;
        CloseFile();
        return;
    }
    BOOL ok = FALSE;
    DWORD readSize = kArrivedReadBytes;
    for (;;) {
        char* slot = writer.NextSlot(&aborted_);
        if (slot == nullptr || aborted_) {
            ok = FALSE;
            break;
        }
        DWORD read = 0;
        const ULONGLONG started = ::GetTickCount64();
        if (readSize <= kArrivedReadBytes) {
            ok = ReadArrived(handle, slot, static_cast<DWORD>(inner::CFileWriter::kSlotBytes), read);
        } else {
            ok = ::InternetReadFile(handle, slot, readSize, &read);
        }
        if (!ok || read == 0) break;
        received += read;
        writer.Commit(read);
        readSize = ReadSizeAfter(readSize, read, ::GetTickCount64() - started);
    }
    const bool written = writer.Finish();
    if (!written) writeFailed_ = true;
    readOk = ok != FALSE && written;
    CloseFile();
}

bool FCHttpRequest::StartFileOver() {
    LogDebug(L"The answer to a request from byte %I64u is the whole file; the file starts over: %s",
             static_cast<unsigned long long>(header.rangeStart), header.target.path.c_str());
    {
        inner::FCAutoCSec::Scope lock(fileLock_);
        const HANDLE file = file_.load();
        if (file == nullptr || file == INVALID_HANDLE_VALUE) return false;
        if (!::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
            LogError(L"Emptying the download file failed: %s, error %d", header.target.path.c_str(),
                     static_cast<int>(::GetLastError()));
            return false;
        }
    }
    if (header.target.sink) header.target.sink->Restart();
    return true;
}

bool FCHttpRequest::WriteToFile(const char* data, size_t size) {
    inner::FCAutoCSec::Scope lock(fileLock_);
    const HANDLE file = file_.load();
    if (file == nullptr || file == INVALID_HANDLE_VALUE) return false;
    if (!WriteAll(file, data, static_cast<long>(size))) {
        LogError(L"Writing the download file failed: %s, error %d", header.target.path.c_str(),
                 static_cast<int>(::GetLastError()));
        return false;
    }
    return true;
}

void FCHttpRequest::QueryResponseInfo() {
    const HINTERNET handle = request.get();
    if (handle == nullptr) return;
    auto query = [handle](DWORD info, std::wstring& value) { return QueryText(handle, info, value); };
    std::wstring text;
    if (query(HTTP_QUERY_STATUS_CODE, text)) response.statusCode = _wtoi(text.c_str());
    if (query(HTTP_QUERY_CONTENT_LENGTH, text)) response.contentLength = _wtoi64(text.c_str());
    query(HTTP_QUERY_LAST_MODIFIED, response.lastModified);
    query(HTTP_QUERY_SERVER, response.server);
    query(HTTP_QUERY_RAW_HEADERS_CRLF, response.rawHeaders);
}

bool FCHttpRequest::CheckBounds(uint64_t nowMs) {
    int phase = phase_.load();
    if (phase != kSending && phase != kReading) return false;
    if (phase == kReading && !watch_.headersIn()) {
        watch_.HeadersArrived(nowMs, received);
    } else if (phase == kReading && buffer.Size() >= kMaxBufferedBytes) {
        // The read loop waits for the owner, not for the line.
        watch_.RestartWindow(nowMs, received);
    }
    // A reply that is all in is finishing, however slow its last window was.
    if (phase == kReading && response.contentLength > 0 && received >= response.contentLength) return false;
    const TransferVerdict verdict = watch_.Check(nowMs, received);
    if (verdict == TransferVerdict::kWithin || !phase_.compare_exchange_strong(phase, kStopped)) return false;
    LogDebug(L"Transfer stopped, %s: %s", watch_.Describe(verdict).c_str(), header.url.c_str());
    readOk = false;
    Abort();
    return true;
}

void FCHttpRequest::Abort() {
    aborted_ = true;
    std::lock_guard<std::mutex> lock(handleLock_);
    if (StillRunning(transferThread.get())) {
        request.reset();
    } else if (StillRunning(connectThread.get())) {
        session.reset();
    }
}

bool FCHttpRequest::ThreadsRunning() const {
    return StillRunning(connectThread.get()) || StillRunning(transferThread.get());
}

void FCHttpRequest::CollectRunningThreads(HANDLE* handles, size_t& count, size_t capacity) const {
    for (HANDLE thread : {connectThread.get(), transferThread.get()}) {
        if (count < capacity && StillRunning(thread)) handles[count++] = thread;
    }
}

}  // namespace orva
