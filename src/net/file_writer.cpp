#include "net/file_writer.h"

#include <process.h>

#include <new>

namespace orva {
namespace inner {

namespace {

// A slot size that tells the writer thread to end.
constexpr size_t kEndOfData = static_cast<size_t>(-1);
// How often a waiting reader looks at its cancel flag.
constexpr DWORD kCancelPollMs = 100;

}  // namespace

CFileWriter::~CFileWriter() { Finish(); }

bool CFileWriter::Start(WriteFn write, ConsumeFn consume) {
    memory_.reset(new (std::nothrow) char[kSlots * kSlotBytes]);
    if (!memory_) return false;
    if (!StartLane(lanes_[0], std::move(write))) return false;
    if (!consume) return true;
    if (!StartLane(lanes_[1], [consume = std::move(consume)](const char* data, size_t size) {
            consume(data, size);
            return true;
        })) {
        return false;
    }
    // The consumer (the digest) is the slowest lane: above the transfer's other threads it keeps
    // its core while they wait on the line or the disk, instead of sharing one with them and
    // then finding the slots it could have hashed held by the writer.
    ::SetThreadPriority(lanes_[1].thread.get(), THREAD_PRIORITY_ABOVE_NORMAL);
    return true;
}

bool CFileWriter::StartLane(Lane& lane, WriteFn process) {
    lane.owner = this;
    lane.process = std::move(process);
    lane.thread.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CFileWriter::ThreadProc, &lane, 0, nullptr)));
    if (!lane.thread) return false;
    ++laneCount_;
    return true;
}

bool CFileWriter::HeadIsFree() const {
    for (int i = 0; i < laneCount_; ++i) {
        if (queued_ - lanes_[i].done >= kSlots) return false;
    }
    return true;
}

char* CFileWriter::NextSlot(const std::atomic<bool>* cancelled) {
    if (laneCount_ == 0 || finished_) return nullptr;
    if (!holding_) {
        ::AcquireSRWLockExclusive(&lock_);
        while (!HeadIsFree() && !failed_ && !(cancelled != nullptr && cancelled->load())) {
            ::SleepConditionVariableSRW(&slotFreed_, &lock_, kCancelPollMs, 0);
        }
        ::ReleaseSRWLockExclusive(&lock_);
        if (failed_ || (cancelled != nullptr && cancelled->load())) return nullptr;
        holding_ = true;
    }
    return memory_.get() + (queued_ % kSlots) * kSlotBytes;
}

void CFileWriter::QueueHead(size_t size) {
    ::AcquireSRWLockExclusive(&lock_);
    sizes_[queued_ % kSlots] = size;
    ++queued_;
    ::ReleaseSRWLockExclusive(&lock_);
    holding_ = false;
    ::WakeAllConditionVariable(&slotQueued_);
}

void CFileWriter::Commit(size_t size) {
    if (!holding_) return;
    if (size == 0) return;  // the slot stays with the reader for its next read
    QueueHead(size);
}

bool CFileWriter::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (laneCount_ == 0) return false;
    // The end marker needs a slot of its own: the reader's held slot, or the next free one.
    if (!holding_) {
        ::AcquireSRWLockExclusive(&lock_);
        while (!HeadIsFree()) ::SleepConditionVariableSRW(&slotFreed_, &lock_, INFINITE, 0);
        ::ReleaseSRWLockExclusive(&lock_);
    }
    QueueHead(kEndOfData);
    for (int i = 0; i < laneCount_; ++i) ::WaitForSingleObject(lanes_[i].thread.get(), INFINITE);
    return !failed_;
}

unsigned __stdcall CFileWriter::ThreadProc(void* lane) {
    Lane& self = *static_cast<Lane*>(lane);
    self.owner->Run(self);
    return 0;
}

void CFileWriter::Run(Lane& lane) {
    for (;;) {
        ::AcquireSRWLockExclusive(&lock_);
        while (lane.done == queued_) ::SleepConditionVariableSRW(&slotQueued_, &lock_, INFINITE, 0);
        const size_t slot = lane.done % kSlots;
        const size_t size = sizes_[slot];
        ::ReleaseSRWLockExclusive(&lock_);
        if (size == kEndOfData) return;
        if (!failed_ && !lane.process(memory_.get() + slot * kSlotBytes, size)) failed_ = true;
        ::AcquireSRWLockExclusive(&lock_);
        ++lane.done;
        ::ReleaseSRWLockExclusive(&lock_);
        ::WakeConditionVariable(&slotFreed_);
    }
}

}  // namespace inner
}  // namespace orva
