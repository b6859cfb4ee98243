/*
 * Runs a thread's message loop. Each message first goes through the registered filters, then is
 * translated and dispatched, and idle handlers run while the queue is empty. CAppModule maps
 * thread ids to loops, so code can find the loop of the thread it runs on. Module returns the
 * single process-wide registry.
 */
#include "ui/message_loop.h"

#include <algorithm>

namespace orva {

namespace {

template <typename T>
void Remove(std::vector<T*>& list, T* item) {
    // Removes every copy of the pointer, so a handler added twice is removed in one call.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

constexpr UINT kCaretBlink = 0x118;

}  // namespace

void CMessageLoop::AddMessageFilter(CMessageFilter* filter) { filters_.push_back(filter); }
void CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) { Remove(filters_, filter); }
void CMessageLoop::AddIdleHandler(CIdleHandler* handler) { idleHandlers_.push_back(handler); }
void CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) { Remove(idleHandlers_, handler); }

bool CMessageLoop::IsIdleMessage(const MSG& msg) {
    switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_PAINT:
        case kCaretBlink:
            return false;
        default:
            return true;
    }
}

BOOL CMessageLoop::PreTranslate(MSG* msg) {
    // Newest filter first; a handler may remove itself while it runs, so walk a copy.
    const std::vector<CMessageFilter*> filters = filters_;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if ((*it)->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

BOOL CMessageLoop::RunIdleHandlers() {
    const std::vector<CIdleHandler*> handlers = idleHandlers_;
    BOOL moreWork = FALSE;
    // Every handler runs on each pass, even after one has reported more work; working on a copy
    // lets handlers remove themselves.
    for (CIdleHandler* handler : handlers) moreWork |= handler->OnIdle();
    return moreWork;
}

int CMessageLoop::Run() {
    MSG msg = {};
    bool idle = true;
    for (;;) {
        // Idle handlers run again and again while the queue is empty and at least one still
        // reports work. Once all report none, the loop waits in GetMessageW until a message
        // arrives that re-arms idling.
        while (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!RunIdleHandlers()) idle = false;
        }
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) continue;
        // Zero means WM_QUIT, and Run returns that message's wParam.
        if (!got) break;
        if (!PreTranslate(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (IsIdleMessage(msg)) idle = true;
    }
    return static_cast<int>(msg.wParam);
}

void CAppModule::Init() { loops_.clear(); }

void CAppModule::Term() { loops_.clear(); }

bool CAppModule::AddMessageLoop(CMessageLoop* loop) {
    const DWORD thread = ::GetCurrentThreadId();
    // Only one loop is allowed per thread; a second registration from the same thread is refused.
    if (GetMessageLoop(thread) != nullptr) return false;
    loops_.push_back({thread, loop});
    return true;
}

void CAppModule::RemoveMessageLoop() {
    const DWORD thread = ::GetCurrentThreadId();
    loops_.erase(std::remove_if(loops_.begin(), loops_.end(), [thread](const Entry& e) { return e.threadId == thread; }),
                 loops_.end());
}

CMessageLoop* CAppModule::GetMessageLoop(DWORD threadId) const {
    for (const Entry& e : loops_) {
        if (e.threadId == threadId) return e.loop;
    }
    return nullptr;
}

CAppModule& Module() {
    // Created on the first call and shared by every thread after that.
    static CAppModule module;
    return module;
}

}  // namespace orva
