// A thread that runs one function, owned through its handle: Join waits for the end and closes
// the handle, and so does the destructor. It does for the installer's windows what std::thread
// did, on the C runtime's own thread start, without the POSIX-thread layer std::thread runs on.
#pragma once

#include <functional>

#include "base/unique_handle.h"

namespace orva {

class OwnedThread {
public:
    OwnedThread() = default;
    ~OwnedThread() { Join(); }
    OwnedThread(const OwnedThread&) = delete;
    OwnedThread& operator=(const OwnedThread&) = delete;

    // Starts the function on a new thread; the thread before it must have been joined. When no
    // thread can be started the function runs on the calling thread, so that it runs either way.
    void Start(std::function<void()> function);

    bool Joinable() const { return handle_.valid(); }
    // Waits until the thread has ended and lets its handle go; nothing when none runs.
    void Join();

private:
    UniqueHandle handle_;
};

}  // namespace orva
