// The thread message loop with its pre-translation filters and idle handlers, and the
// application module that keeps one loop per thread.
#pragma once

#include <windows.h>

#include <vector>

namespace orva {

class CMessageFilter {
public:
    virtual ~CMessageFilter() = default;
    // True when the message was handled and must not be translated and dispatched.
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;
};

class CIdleHandler {
public:
    virtual ~CIdleHandler() = default;
    // True while there is more idle work.
    virtual BOOL OnIdle() = 0;
};

class CMessageLoop {
public:
    void AddMessageFilter(CMessageFilter* filter);
    void RemoveMessageFilter(CMessageFilter* filter);
    void AddIdleHandler(CIdleHandler* handler);
    void RemoveIdleHandler(CIdleHandler* handler);

    // Runs until WM_QUIT and returns its exit value.
    int Run();

    // Mouse moves, paints and the caret blink (0x118) do not wake the idle handlers again.
    static bool IsIdleMessage(const MSG& msg);

private:
    BOOL PreTranslate(MSG* msg);
    BOOL RunIdleHandlers();

    std::vector<CMessageFilter*> filters_;
    std::vector<CIdleHandler*> idleHandlers_;
};

// The per-thread registry of message loops.
class CAppModule {
public:
    void Init();
    void Term();
    bool AddMessageLoop(CMessageLoop* loop);
    void RemoveMessageLoop();
    CMessageLoop* GetMessageLoop(DWORD threadId = ::GetCurrentThreadId()) const;

private:
    struct Entry {
        DWORD threadId;
        CMessageLoop* loop;
    };
    std::vector<Entry> loops_;
};

CAppModule& Module();

}  // namespace orva
