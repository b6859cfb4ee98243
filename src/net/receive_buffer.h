// The bytes a transfer has received and its owner has not taken yet, guarded by a critical
// section: the transfer thread appends, the owner's thread takes.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

namespace orva {
namespace inner {

// Owns one critical section for its whole life.
class FCAutoCSec {
public:
    FCAutoCSec() { ::InitializeCriticalSection(&section_); }
    virtual ~FCAutoCSec() { ::DeleteCriticalSection(&section_); }
    FCAutoCSec(const FCAutoCSec&) = delete;
    FCAutoCSec& operator=(const FCAutoCSec&) = delete;

    void Lock() { ::EnterCriticalSection(&section_); }
    void Unlock() { ::LeaveCriticalSection(&section_); }

    // Holds the section for one scope.
    class Scope {
    public:
        explicit Scope(FCAutoCSec& owner) : owner_(owner) { owner_.Lock(); }
        ~Scope() { owner_.Unlock(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FCAutoCSec& owner_;
    };

private:
    CRITICAL_SECTION section_;
};

// Received data in one string. Taking swaps strings with the owner, so an owner that keeps its
// string between takes hands back the capacity it got: two buffers alternate without new
// allocations. The appending side bounds its growth (WaitWhileFull) because the process has a
// 32-bit address space.
class CReceiveBuffer : public FCAutoCSec {
public:
    CReceiveBuffer();
    ~CReceiveBuffer() override;

    // Appends one chunk; false when memory ran out (nothing is appended then).
    bool Append(const char* data, size_t size);
    // Replaces `out` with everything buffered, in order, and empties the buffer. The buffer
    // keeps `out`'s former storage for the next bytes.
    void TakeAll(std::string& out);
    size_t Size();

    // Blocks the appending thread while more than `limit` bytes wait to be taken, until the
    // owner takes some or `cancelled` becomes true. Only an owner that has taken data
    // before is waited for: one that takes everything at the end is never blocked on.
    void WaitWhileFull(size_t limit, const std::atomic<bool>* cancelled);

private:
    std::string data_;
    bool takenBefore_ = false;
    HANDLE taken_ = nullptr;  // auto-reset event, set by TakeAll
};

}  // namespace inner
}  // namespace orva
