// One transfer of the transfer engine (FCHttpRequestManager): its request, its two worker
// threads and what has arrived so far.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/settings.h"
#include "base/unique_handle.h"
#include "net/receive_buffer.h"
#include "net/request_header.h"
#include "net/transfer_client.h"
#include "net/transfer_watch.h"

namespace orva {

// Events the worker threads send to the manager's hidden window (wParam: request id).
inline constexpr UINT kTransferEventMessage = 0x8030;
inline constexpr LPARAM kEventConnected = 0;
inline constexpr LPARAM kEventHeaders = 1;
inline constexpr LPARAM kEventFinished = 2;
// Progress of a fallback transfer (wParam: percent / 2, lParam: request id).
inline constexpr UINT kFallbackProgressMessage = 0x8031;

// Bytes read per InternetReadFile call.
inline constexpr DWORD kReadChunkBytes = 262144;
// Received bytes that may wait for the owner before the read loop pauses.
inline constexpr size_t kMaxBufferedBytes = 16u * 1024u * 1024u;

class FCHttpRequest {
public:
    // Copies the header, splits its URL, opens the WinINet session and starts the connect
    // thread. Runs on the owner's thread (inside AddRequest).
    FCHttpRequest(int requestId, HWND eventWnd, const RequestHeader& requestHeader, TransferClient& client);
    virtual ~FCHttpRequest();
    FCHttpRequest(const FCHttpRequest&) = delete;
    FCHttpRequest& operator=(const FCHttpRequest&) = delete;

    // Replaces `out` with the bytes received and not taken yet. A successful reply (2xx) to a
    // request with a target file goes to that file instead and never collects here.
    void TakeReceivedData(std::string& out);

    // The target file that the owner handed over with the header (DownloadTarget::fileHandle),
    // or INVALID_HANDLE_VALUE once it is closed. The transfer writes a successful reply into it
    // as the data arrives (telling the target's sink of every byte written) and owns it: it is
    // closed exactly once, on the transfer thread when the reply is written or just before the
    // fallback writes the file by its path, on the owner's thread through CloseFile (waiting
    // for a write in progress; later data is then not written and the transfer fails), or when
    // the transfer is destroyed. By event 2 (finished) a written reply is complete and closed.
    HANDLE File() const { return file_.load(); }
    void CloseFile();
    // True when writing the reply to the target file failed or the file was closed under it:
    // the file is then short of what was received.
    bool WriteFailed() const { return writeFailed_.load(); }
    // True once the fallback took over: it writes the target file by its path, and its result
    // is in `response.statusCode`.
    bool UsedFallback() const { return usedFallback_.load(); }

    // Owner-thread steps, called by the manager.
    void OnConnected();       // event 0: open the request, start the transfer thread
    void QueryResponseInfo();  // event 1: fill `response`
    void Abort();              // close the handle the running thread is blocked on
    // The time bounds at `nowMs` (owner's thread, from the manager's tick): true when this
    // transfer broke one just now. It is then stopped like an aborted one, its read marked
    // incomplete and no fallback started; the manager reports it finished.
    bool CheckBounds(uint64_t nowMs);
    bool ThreadsRunning() const;
    // Handles of the worker threads that still run (for the manager's shutdown wait).
    void CollectRunningThreads(HANDLE* handles, size_t& count, size_t capacity) const;

    const int id;
    const HWND eventWindow;
    TransferClient& client;
    RequestHeader header;
    const DWORD startTick;
    int scheme = 0;  // INTERNET_SCHEME_*, 4 = https
    std::wstring host;
    std::wstring path;  // path and query
    WORD port = 0;  // the URL's port (its scheme's default when it names none)
    ResponseInfo response;
    // Set by the transfer thread when its read loop ended at the end of the data.
    std::atomic<bool> readOk{false};
    inner::CReceiveBuffer buffer;
    // Bytes read so far, counted by the transfer thread and read by the owner's timer; 64-bit,
    // since packages may be larger than 4 GiB.
    std::atomic<int64_t> received{0};
    UniqueInternet session;
    UniqueInternet connection;
    UniqueInternet request;
    UniqueHandle connectThread;
    UniqueHandle transferThread;

private:
    static unsigned __stdcall ConnectThreadProc(void* self);
    static unsigned __stdcall TransferThreadProc(void* self);
    void RunConnect();
    void RunTransfer();
    int AnswerStatus();
    void* CurrentRequest();  // the request handle of the current hop
    // Sends the current hop; a Windows error, also when the call succeeded without any answer.
    DWORD SendRequest();
    // Follows the answer's redirects one hop at a time; false when the transfer must end as a
    // network failure (too many hops, stopped meanwhile).
    bool FollowRedirects(DWORD& error);
    bool OpenHop(const std::wstring& url, int verb);
    void RunFallback();
    void ReadLoop();
    void StreamToFile();
    // Empties the target file and restarts its sink; false when the file cannot be emptied.
    bool StartFileOver();
    bool WriteToFile(const char* data, size_t size);
    void Notify(LPARAM event);

    // Set by Abort before any handle is closed: the worker threads stop touching handles and
    // an aborted transfer never starts the fallback.
    std::atomic<bool> aborted_{false};
    // Guards `request` and `connection` while a redirect hop replaces them on the transfer
    // thread and Abort closes them on the owner's thread.
    std::mutex handleLock_;
    // Where the transfer thread is; a broken time bound ends a sending or reading transfer only
    // when it wins the change to kStopped, so that it never races the start of the fallback.
    enum Phase : int { kSending, kReading, kFallback, kDone, kStopped };
    std::atomic<int> phase_{kSending};
    TransferLimits limits_;
    TransferWatch watch_;
    // Verb of the current hop (a redirect may turn a POST into a GET without its body).
    int hopVerb_ = 0;
    // The session handle as the connect thread uses it (Abort may close `session` meanwhile).
    void* connectSession_ = nullptr;
    // The connection handle as the connect thread produced it, handed to `connection` on the
    // owner's thread.
    std::atomic<void*> connectedHandle_{nullptr};
    std::atomic<HANDLE> file_{INVALID_HANDLE_VALUE};
    // Held while the file is written or closed.
    inner::FCAutoCSec fileLock_;
    std::atomic<bool> writeFailed_{false};
    std::atomic<bool> usedFallback_{false};
};

}  // namespace orva
