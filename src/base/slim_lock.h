// An exclusive lock over a Windows slim reader/writer lock. It does what the installer asked of
// std::mutex, without the POSIX-thread layer and the exception types that std::mutex brings along;
// it needs no set-up and no clean-up, so a static one is ready before any code runs.
#pragma once

#include <windows.h>

namespace orva {

class SlimLock {
public:
    constexpr SlimLock() noexcept = default;
    SlimLock(const SlimLock&) = delete;
    SlimLock& operator=(const SlimLock&) = delete;

    void Lock() noexcept { ::AcquireSRWLockExclusive(&lock_); }
    void Unlock() noexcept { ::ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

// Holds a SlimLock from its construction to the end of its scope.
class SlimLockGuard {
public:
    explicit SlimLockGuard(SlimLock& lock) noexcept : lock_(lock) { lock_.Lock(); }
    ~SlimLockGuard() { lock_.Unlock(); }
    SlimLockGuard(const SlimLockGuard&) = delete;
    SlimLockGuard& operator=(const SlimLockGuard&) = delete;

private:
    SlimLock& lock_;
};

}  // namespace orva
