/*
 * Creates a message-only window whose user data points back at the manager, so the static
 * WindowProc can route worker-thread messages and timers to OnTransferEvent, OnFallbackProgress
 * and OnTimer on the owner's thread. AddRequest puts each new transfer in running_. Finish, a
 * per-request timeout timer or DeleteRequest aborts it and moves it to finished_, where it stays
 * until its threads have ended. A cleanup tick started by AddRequest checks time bounds and frees
 * ended transfers, and stops itself once both lists are empty.
 */
#include "net/http_request_manager.h"

#include <algorithm>

namespace orva {

namespace {

void RegisterWindowClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kTransferWindowClass;
    // A second manager finds the class registered already; that is fine.
    ::RegisterClassExW(&windowClass);
}

}  // namespace

FCHttpRequestManager::FCHttpRequestManager() {
    RegisterWindowClass(&FCHttpRequestManager::WindowProc);
    window_ = ::CreateWindowExW(0, kTransferWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    // Messages that arrive before this pointer is stored, or after the destructor clears it, fall
    // through to DefWindowProcW.
    if (window_ != nullptr) ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

FCHttpRequestManager::~FCHttpRequestManager() {
    // The user data is cleared first, so messages dispatched while the window is destroyed no
    // longer reach a manager being torn down.
    if (window_ != nullptr) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
        window_ = nullptr;
    }

    // Threads are gathered from both lists, each handle once, so aborted transfers whose threads
    // still run are waited for too.
    std::vector<HANDLE> threads;
    for (auto* list : {&running_, &finished_}) {
        for (auto& request : *list) {
            // Aborting closes the handles the threads block on, so they can end within the wait
            // budget.
            request->Abort();
            HANDLE handles[2];
            size_t count = 0;
            request->CollectRunningThreads(handles, count, 2);
            for (size_t i = 0; i < count; ++i) {
                if (std::find(threads.begin(), threads.end(), handles[i]) == threads.end()) threads.push_back(handles[i]);
            }
        }
    }

    // Wait for all of them together (in groups of what one wait can take), within one budget.
    const DWORD start = ::GetTickCount();
    // One wait takes at most MAXIMUM_WAIT_OBJECTS (64) handles, so the threads are waited on in
    // groups sharing one budget. With 3000 ms, if the first group takes 2500 the second waits at
    // most 500, and later groups wait 0. Unsigned subtraction keeps elapsed right across a
    // GetTickCount wrap.
    for (size_t first = 0; first < threads.size(); first += MAXIMUM_WAIT_OBJECTS) {
        const DWORD elapsed = ::GetTickCount() - start;
        const DWORD left = elapsed >= shutdownWaitMs ? 0 : shutdownWaitMs - elapsed;
        const DWORD count = static_cast<DWORD>(std::min<size_t>(MAXIMUM_WAIT_OBJECTS, threads.size() - first));
        ::WaitForMultipleObjects(count, &threads[first], TRUE, left);
    }
    for (HANDLE thread : threads) {
        // A zero-timeout wait picks out the threads still running once the budget is spent; they
        // are terminated before clearing the lists frees the transfers they use.
        if (::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) ::TerminateThread(thread, 1);
    }
    running_.clear();
    finished_.clear();
}

int FCHttpRequestManager::AddRequest(const RequestHeader& header, TransferClient& client) {
    ::SetTimer(window_, kCleanupTimerId, kCleanupIntervalMs, nullptr);
    // Ids start at 100, above kCleanupTimerId (30), so OnTimer can treat any other timer id as a
    // request id.
    const int id = nextId_++;
    running_.push_back(std::make_unique<FCHttpRequest>(id, window_, header, client));
    return id;
}

FCHttpRequest* FCHttpRequestManager::FindRequest(int id) const {
    for (const auto& request : running_) {
        if (request->id == id) return request.get();
    }
    return nullptr;
}

void FCHttpRequestManager::DeleteRequest(int id) {
    auto found = std::find_if(running_.begin(), running_.end(), [id](const auto& r) { return r->id == id; });
    // Unknown or already deleted ids return here, so deleting twice does nothing.
    if (found == running_.end()) return;
    std::unique_ptr<FCHttpRequest> request = std::move(*found);
    running_.erase(found);
    // Once out of running_, FindRequest misses it and its later events are dropped. It waits in
    // finished_ because its threads still refer to it.
    request->Abort();
    finished_.push_back(std::move(request));
}

void FCHttpRequestManager::Finish(FCHttpRequest& request) {
    // The facts and id are copied before the callback. If the client deletes the transfer there,
    // the final DeleteRequest finds no id and returns.
    TransferFacts facts;
    facts.status = request.response.statusCode;
    facts.contentLength = request.response.contentLength;
    facts.received = request.received;
    facts.readOk = request.readOk;
    facts.writeFailed = request.WriteFailed();
    facts.usedFallback = request.UsedFallback();
    const int id = request.id;
    request.client.OnTransferFinished(request, JudgeTransfer(facts));
    DeleteRequest(id);
}

void FCHttpRequestManager::OnFallbackProgress(int id, int value) {
    if (FCHttpRequest* request = FindRequest(id)) request->client.OnFallbackProgress(*request, value);
}

void FCHttpRequestManager::OnTransferEvent(int id, LPARAM event) {
    FCHttpRequest* request = FindRequest(id);
    if (request == nullptr) return;  // aborted: no further callbacks
    switch (event) {
        case kEventConnected:
            request->OnConnected();
            break;
        case kEventHeaders:
            request->QueryResponseInfo();
            request->client.OnTransferHeaders(*request);
            break;
        case kEventFinished:
            Finish(*request);
            break;
        default:
            break;
    }
}

void FCHttpRequestManager::OnTimer(UINT_PTR timerId) {
    if (timerId == kCleanupTimerId) {
        CheckTransferBounds();
        CollectFinished();
        return;
    }
    ::KillTimer(window_, timerId);
    const int id = static_cast<int>(timerId);
    FCHttpRequest* request = FindRequest(id);
    if (request == nullptr) return;
    request->client.OnTransferTimeout(*request);
    DeleteRequest(id);
}

void FCHttpRequestManager::CheckTransferBounds() {
    const uint64_t now = SteadyMs();
    // Ids are collected first because Finish erases from running_ and would invalidate this loop.
    // The later lookup skips any transfer a client deleted in an earlier callback.
    std::vector<int> stopped;
    for (const auto& request : running_) {
        if (request->CheckBounds(now)) stopped.push_back(request->id);
    }
    // A stopped transfer ends as one whose read broke off: the owner hears of it once, now.
    for (int id : stopped) {
        FCHttpRequest* request = FindRequest(id);
        if (request != nullptr) Finish(*request);
    }
}

void FCHttpRequestManager::CollectFinished() {
    if (running_.empty() && finished_.empty()) {
        ::KillTimer(window_, kCleanupTimerId);
        return;
    }
    // Only transfers whose worker threads have all ended are destroyed here.
    finished_.erase(std::remove_if(finished_.begin(), finished_.end(),
                                   [](const auto& request) { return !request->ThreadsRunning(); }),
                    finished_.end());
}

LRESULT CALLBACK FCHttpRequestManager::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* manager = reinterpret_cast<FCHttpRequestManager*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (manager != nullptr) {
        switch (message) {
            case WM_TIMER:
                manager->OnTimer(wParam);
                return 0;
            case kTransferEventMessage:
                manager->OnTransferEvent(static_cast<int>(wParam), lParam);
                return 0;
            case kFallbackProgressMessage:
                // Fallback progress carries the request id in lParam and the percent / 2 in
                // wParam, the reverse of transfer events.
                manager->OnFallbackProgress(static_cast<int>(lParam), static_cast<int>(wParam));
                return 0;
            default:
                break;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace orva
