/*
 * Starts a thread through _beginthreadex with a heap copy of the function; RunFunction takes that
 * copy over and deletes it once the function returns. Join waits on the kept handle and closes it.
 */
#include "base/owned_thread.h"

#include <windows.h>
#include <process.h>

#include <memory>
#include <utility>

namespace orva {

namespace {

unsigned __stdcall RunFunction(void* parameter) {
    const std::unique_ptr<std::function<void()>> function(static_cast<std::function<void()>*>(parameter));
    (*function)();
    return 0;
}

}  // namespace

void OwnedThread::Start(std::function<void()> function) {
    Join();
    auto owned = std::make_unique<std::function<void()>>(std::move(function));
    const uintptr_t started = ::_beginthreadex(nullptr, 0, RunFunction, owned.get(), 0, nullptr);
    // When no thread starts, the function runs here and no handle is kept, so Joinable stays
    // false.
    if (started == 0) {
        (*owned)();
        return;
    }
    owned.release();  // the new thread deletes it
    handle_.reset(reinterpret_cast<HANDLE>(started));
}

void OwnedThread::Join() {
    if (!handle_) return;
    ::WaitForSingleObject(handle_.get(), INFINITE);
    handle_.reset();
}

}  // namespace orva
