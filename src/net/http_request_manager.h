// The asynchronous HTTP transfer engine. A manager owns any number of concurrent transfers,
// runs their blocking WinINet calls on worker threads and reports back on the thread that
// created it, through a hidden message-only window. An owner derives from it and overrides the
// callbacks, which always run on the owner's thread:
//
//   class Downloader : public FCHttpRequestManager {
//       void OnRequestFinished(FCHttpRequest& request) override { ... }
//   };
//
// The owner's thread must pump messages for the callbacks to arrive.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "net/http_request.h"
#include "net/request_header.h"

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
    virtual ~FCHttpRequestManager();
    FCHttpRequestManager(const FCHttpRequestManager&) = delete;
    FCHttpRequestManager& operator=(const FCHttpRequestManager&) = delete;

    // Starts a transfer and returns its id.
    int AddRequest(const RequestHeader& header);
    // The running transfer with that id, or null.
    FCHttpRequest* FindRequest(int id) const;
    // Aborts the running transfer with that id; it gets no further callback. Unknown ids are
    // ignored.
    void DeleteRequest(int id);

    HWND eventWindow() const { return window_; }
    size_t runningCount() const { return running_.size(); }
    size_t finishedCount() const { return finished_.size(); }

protected:
    // The response headers are in and `request.response` is filled.
    virtual void OnResponseHeaders(FCHttpRequest& request);
    // The transfer thread has ended: success, error, or the fallback done (target mode 5); or the
    // transfer broke a time bound and was stopped (its read incomplete, no fallback).
    virtual void OnRequestFinished(FCHttpRequest& request);
    // The request's timeout passed; it is deleted right after this call.
    virtual void OnRequestTimeout(FCHttpRequest& request);
    // Progress of a fallback transfer: its percent divided by 2.
    virtual void OnFallbackProgress(int value);

    DWORD shutdownWaitMs = 3000;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTransferEvent(int id, LPARAM event);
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
