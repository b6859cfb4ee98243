#include "net/http_request.h"

#include <process.h>
#include <wininet.h>

#include <cstdio>
#include <vector>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "net/curl_download.h"
#include "net/curl_proxy.h"
#include "net/file_writer.h"

namespace orva {

namespace {

// INTERNET_OPTION_SUPPRESS_SERVER_AUTH: server authentication challenges are not answered.
constexpr DWORD kOptionSuppressServerAuth = 104;
// The send error that means "revocation could not be checked": retried once ignoring only that.
constexpr DWORD kErrorRevocationUnknown = 12057;

bool StillRunning(HANDLE thread) { return thread != nullptr && ::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }

HANDLE StartThread(unsigned(__stdcall* proc)(void*), void* argument) {
    return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, argument, 0, nullptr));
}

}  // namespace

FCHttpRequest::FCHttpRequest(int requestId, HWND eventWnd, const RequestHeader& requestHeader)
    : id(requestId), eventWindow(eventWnd), header(requestHeader), startTick(::GetTickCount()) {
    if (header.target.fileHandle != nullptr) file_.store(header.target.fileHandle);
    header.target.fileHandle = INVALID_HANDLE_VALUE;
    // Split the URL: scheme, host, port, and the path with its query.
    const DWORD capacity = static_cast<DWORD>(header.url.size() + 8);
    std::vector<wchar_t> hostBuffer(capacity), pathBuffer(capacity), extraBuffer(capacity);
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = hostBuffer.data();
    parts.dwHostNameLength = capacity;
    parts.lpszUrlPath = pathBuffer.data();
    parts.dwUrlPathLength = capacity;
    parts.lpszExtraInfo = extraBuffer.data();
    parts.dwExtraInfoLength = capacity;
    if (::InternetCrackUrlW(header.url.c_str(), 0, 0, &parts)) {
        scheme = parts.nScheme;
        host.assign(hostBuffer.data(), parts.dwHostNameLength);
        path.assign(pathBuffer.data(), parts.dwUrlPathLength);
        path.append(extraBuffer.data(), parts.dwExtraInfoLength);
        port = parts.nPort;
    }
    if (port == 0) port = scheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;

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

    DWORD flags = header.openFlags;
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
    void* body = header.postData.empty() ? nullptr : &header.postData[0];
    const HINTERNET handle = request.get();
    auto send = [&]() -> DWORD {
        if (aborted_) return ERROR_INTERNET_OPERATION_CANCELLED;
        const BOOL sent = ::HttpSendRequestW(handle, headerText.empty() ? nullptr : headerText.c_str(),
                                             static_cast<DWORD>(headerText.size()), body,
                                             static_cast<DWORD>(header.postData.size()));
        if (sent) return 0;
        const DWORD error = ::GetLastError();
        return error != 0 ? error : ERROR_INTERNET_INTERNAL_ERROR;
    };

    DWORD error = send();
    if (error != 0) {
        LogDebug(L"---------------------HttpSendRequest-----------------------  error:%d\n", static_cast<int>(error));
    }
    if (error == kErrorRevocationUnknown && !aborted_) {
        // Only the revocation check is given up; every other certificate check stays.
        DWORD securityFlags = 0;
        DWORD size = sizeof(securityFlags);
        ::InternetQueryOptionW(handle, INTERNET_OPTION_SECURITY_FLAGS, &securityFlags, &size);
        securityFlags |= SECURITY_FLAG_IGNORE_REVOCATION;
        ::InternetSetOptionW(handle, INTERNET_OPTION_SECURITY_FLAGS, &securityFlags, sizeof(securityFlags));
        error = send();
        if (error != 0) {
            LogDebug(L"---------------------HttpSendRequest-----------------------  error:%d\n",
                     static_cast<int>(error));
        }
    }
    return error;
}

// The answer's status code, 0 when it has no status line. Under Wine, WinINet can report a
// request as sent when the connection was reset before any answer came; there is no status code
// then, and the send has failed as surely as when the call says so.
DWORD FCHttpRequest::AnswerStatus() const {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!::HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        return 0;
    }
    return status;
}

void FCHttpRequest::RunTransfer() {
    DWORD error = SendRequest();
    const DWORD status = error == 0 ? AnswerStatus() : 0;
    if (error == 0 && status == 0) {
        error = ERROR_INTERNET_CONNECTION_RESET;
        LogDebug(L"---------------------HttpSendRequest-----------------------  error:%d\n", static_cast<int>(error));
    }
    if (error != 0) {
        // The fallback can only fetch: a form post that could not be sent has failed.
        if (!aborted_ && header.postData.empty()) RunFallback();
    } else {
        Notify(kEventHeaders);
        // Only a successful reply becomes the file's content; an error page never does.
        const HANDLE file = File();
        if (status >= 200 && status < 300 && file != nullptr && file != INVALID_HANDLE_VALUE) {
            StreamToFile();
        } else {
            ReadLoop();
        }
    }
    Notify(kEventFinished);
}

void FCHttpRequest::RunFallback() {
    LogDebug(L"Use curl retry! status error:%d", response.statusCode);
    header.target.mode = kModeFallbackDone;
    CloseFile();  // the fallback creates the file afresh by its path
    ReadIeProxyForCurl();
    const HWND window = eventWindow;
    CurlProgressSink sink = [window](int value) {
        ::PostMessageW(window, kFallbackProgressMessage, static_cast<WPARAM>(value), 0);
    };
    response.statusCode = CurlDownload(header.url, header.target.path, sink, &aborted_);
    LogDebug(L"Curl retry result:%d", response.statusCode);
}

void FCHttpRequest::ReadLoop() {
    const HINTERNET handle = request.get();
    std::vector<char> chunk(kReadChunkBytes);
    BOOL ok = FALSE;
    for (;;) {
        if (aborted_) {
            ok = FALSE;
            break;
        }
        DWORD read = 0;
        ok = ::InternetReadFile(handle, chunk.data(), kReadChunkBytes, &read);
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
// the slots before it to the file. WinINet returns from a read only when the buffer it is given
// is full or the data has ended, so every read is queued at once: what arrived before an abort
// or a stall is in the file.
void FCHttpRequest::StreamToFile() {
    const HINTERNET handle = request.get();
    const std::shared_ptr<ByteSink> sink = header.target.sink;
    inner::CFileWriter writer;
    if (!writer.Start([this, sink](const char* data, size_t size) { return WriteToFile(data, size, sink.get()); })) {
        LogError(L"The download file writer could not start: %d", static_cast<int>(::GetLastError()));
        writeFailed_ = true;
        readOk = false;
        CloseFile();
        return;
    }
    BOOL ok = FALSE;
    for (;;) {
        char* slot = writer.NextSlot(&aborted_);
        if (slot == nullptr || aborted_) {
            ok = FALSE;
            break;
        }
        DWORD read = 0;
        ok = ::InternetReadFile(handle, slot, static_cast<DWORD>(inner::CFileWriter::kSlotBytes), &read);
        if (!ok || read == 0) break;
        received += read;
        writer.Commit(read);
    }
    const bool written = writer.Finish();
    if (!written) writeFailed_ = true;
    readOk = ok != FALSE && written;
    CloseFile();
}

bool FCHttpRequest::WriteToFile(const char* data, size_t size, ByteSink* sink) {
    {
        inner::FCAutoCSec::Scope lock(fileLock_);
        const HANDLE file = file_.load();
        if (file == nullptr || file == INVALID_HANDLE_VALUE) return false;
        if (!WriteAll(file, data, static_cast<long>(size))) {
            LogError(L"Writing the download file failed: %s, error %d", header.target.path.c_str(),
                     static_cast<int>(::GetLastError()));
            return false;
        }
    }
    if (sink != nullptr) sink->Consume(data, size);
    return true;
}

void FCHttpRequest::QueryResponseInfo() {
    const HINTERNET handle = request.get();
    if (handle == nullptr) return;
    auto query = [handle](DWORD info, std::wstring& value) -> bool {
        DWORD bytes = 0;
        ::HttpQueryInfoW(handle, info, nullptr, &bytes, nullptr);
        if (bytes == 0) return false;
        std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 2, L'\0');
        bytes += 2;
        if (!::HttpQueryInfoW(handle, info, text.data(), &bytes, nullptr)) return false;
        value.assign(text.data());
        return true;
    };
    std::wstring text;
    if (query(HTTP_QUERY_STATUS_CODE, text)) response.statusCode = _wtoi(text.c_str());
    if (query(HTTP_QUERY_CONTENT_LENGTH, text)) response.contentLength = _wtoi64(text.c_str());
    query(HTTP_QUERY_LAST_MODIFIED, response.lastModified);
    query(HTTP_QUERY_SERVER, response.server);
    query(HTTP_QUERY_RAW_HEADERS_CRLF, response.rawHeaders);
}

void FCHttpRequest::Abort() {
    aborted_ = true;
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
