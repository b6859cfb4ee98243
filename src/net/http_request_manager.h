// The asynchronous HTTP transfer engine. A manager owns any number of concurrent transfers,
// runs their blocking WinINet calls on worker threads and reports back on the thread that
// created it, through a hidden message-only window. Each request names the TransferClient that
// hears of it (transfer_client.h); its callbacks always run on the owner's thread:
//
//   FCHttpRequestManager engine;                    // a member of the owner
//   const int id = engine.AddRequest(header, *this);  // *this: a TransferClient
//
// The owner's thread must pump messages for the callbacks to arrive.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "net/http_request.h"
#include "net/request_header.h"
#include "net/transfer_client.h"

namespace orva {

inline constexpr wchar_t kTransferWindowClass[] = L"vevirad_http_event_wnd";
// Timer id of the cleanup tick; request ids start above it.
inline constexpr UINT_PTR kCleanupTimerId = 30;
inline constexpr UINT kCleanupIntervalMs = 100;
inline constexpr int kFirstRequestId = 100;

class FCHttpRequestManager {
public:
    FCHttpRequestManager();
    // Aborts every transfer, waits at most shutdownWaitMs for their threads together and
    // terminates the threads that still run after that.
    ~FCHttpRequestManager();
    FCHttpRequestManager(const FCHttpRequestManager&) = delete;
    FCHttpRequestManager& operator=(const FCHttpRequestManager&) = delete;

    // Starts a transfer that `client` hears of, and returns its id. The client outlives it.
    int AddRequest(const RequestHeader& header, TransferClient& client);
    // The running transfer with that id, or null.
    FCHttpRequest* FindRequest(int id) const;
    // Aborts the running transfer with that id; it gets no further callback. Unknown ids are
    // ignored.
    void DeleteRequest(int id);

    HWND eventWindow() const { return window_; }
    size_t runningCount() const { return running_.size(); }
    size_t finishedCount() const { return finished_.size(); }

    // How long the destruction waits for the transfers' threads before it terminates them.
    DWORD shutdownWaitMs = 3000;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTransferEvent(int id, LPARAM event);
    void OnFallbackProgress(int id, int value);
    // The client hears that the transfer ended (success, error, the fallback done, or a broken
    // time bound), and the transfer is removed.
    void Finish(FCHttpRequest& request);
    void OnTimer(UINT_PTR timerId);
    // Stops the running transfers that broke a time bound (every cleanup tick).
    void CheckTransferBounds();
    void CollectFinished();

    std::vector<std::unique_ptr<FCHttpRequest>> running_;
    std::vector<std::unique_ptr<FCHttpRequest>> finished_;
    HWND window_ = nullptr;
    int nextId_ = kFirstRequestId;
};

}  // namespace orva
