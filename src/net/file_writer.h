// The writer side of a transfer: the transfer thread reads the reply into one of a few fixed
// slots and queues it; a writer thread writes the queued slots to the target, in order, and an
// optional consumer thread (the digest) reads the same slots, in order, at the same time. A slot
// is free again once both are past it. When every slot is queued the reading side waits
// (back-pressure), so a transfer holds at most kSlots x kSlotBytes of data, whatever the size of
// the file.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "base/unique_handle.h"

namespace orva {
namespace inner {

class CFileWriter {
public:
    static constexpr size_t kSlots = 8;
    static constexpr size_t kSlotBytes = 1024u * 1024u;

    // Writes one slot's bytes; false ends the writing (the remaining slots are dropped).
    using WriteFn = std::function<bool(const char* data, size_t size)>;
    // Sees one slot's bytes beside the write.
    using ConsumeFn = std::function<void(const char* data, size_t size)>;

    CFileWriter() = default;
    ~CFileWriter();  // finishes the writer if Finish was not called
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    // Allocates the slots and starts the writer thread (and the consumer's, when given); false
    // when that is not possible.
    bool Start(WriteFn write, ConsumeFn consume = nullptr);
    // A free slot of kSlotBytes to read into, waiting while every slot is queued. Null when
    // `cancelled` became true or a write failed: the reading side stops then.
    char* NextSlot(const std::atomic<bool>* cancelled);
    // Queues the slot NextSlot handed out with its first `size` bytes (0: nothing to write).
    void Commit(size_t size);
    // Writes and consumes what is queued, ends the threads and returns true when every write
    // succeeded.
    bool Finish();
    bool Failed() const { return failed_.load(); }

private:
    // One thread going through the queued slots in order: the writer, or the consumer.
    struct Lane {
        CFileWriter* owner = nullptr;
        WriteFn process;
        size_t done = 0;  // slots this lane is past (under lock_)
        UniqueHandle thread;
    };
    static unsigned __stdcall ThreadProc(void* lane);
    void Run(Lane& lane);
    bool StartLane(Lane& lane, WriteFn process);
    // Under lock_: the reader may fill the next slot.
    bool HeadIsFree() const;
    void QueueHead(size_t size);

    std::unique_ptr<char[]> memory_;
    size_t sizes_[kSlots] = {};  // by slot, written before its queueing
    // The slots are handed round in order; `queued_` counts the slots ever queued. In-process
    // locks and condition variables: the threads meet once per slot.
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE slotFreed_ = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE slotQueued_ = CONDITION_VARIABLE_INIT;
    size_t queued_ = 0;
    bool holding_ = false;  // the reader holds the next slot (reader only)
    Lane lanes_[2];         // the writer, then the consumer
    int laneCount_ = 0;
    std::atomic<bool> failed_{false};
    bool finished_ = false;
};

}  // namespace inner
}  // namespace orva
