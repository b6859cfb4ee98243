// The writer side of a transfer: the transfer thread reads the reply into one of a few fixed
// slots and queues it; a writer thread writes the queued slots to the target, in order. When
// every slot is queued the reading side waits (back-pressure), so a transfer holds at most
// kSlots x kSlotBytes of data, whatever the size of the file.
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
    static constexpr size_t kSlotBytes = 256u * 1024u;

    // Writes one slot's bytes; false ends the writing (the remaining slots are dropped).
    using WriteFn = std::function<bool(const char* data, size_t size)>;

    CFileWriter() = default;
    ~CFileWriter();  // finishes the writer if Finish was not called
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    // Allocates the slots and starts the writer thread; false when either is not possible.
    bool Start(WriteFn write);
    // A free slot of kSlotBytes to read into, waiting while every slot is queued. Null when
    // `cancelled` became true or a write failed: the reading side stops then.
    char* NextSlot(const std::atomic<bool>* cancelled);
    // Queues the slot NextSlot handed out with its first `size` bytes (0: nothing to write).
    void Commit(size_t size);
    // Writes what is queued, ends the writer thread and returns true when every write succeeded.
    bool Finish();
    bool Failed() const { return failed_.load(); }

private:
    static unsigned __stdcall ThreadProc(void* self);
    void Run();

    WriteFn write_;
    std::unique_ptr<char[]> memory_;
    size_t sizes_[kSlots] = {};
    size_t head_ = 0;  // next slot the reader fills (reader only)
    size_t tail_ = 0;  // next slot the writer writes (writer only)
    bool holding_ = false;  // the reader holds slot head_
    UniqueHandle free_;    // semaphore: slots the reader may fill
    UniqueHandle queued_;  // semaphore: slots the writer may write
    UniqueHandle thread_;
    std::atomic<bool> failed_{false};
    bool finished_ = false;
};

}  // namespace inner
}  // namespace orva
