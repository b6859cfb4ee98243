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

bool CFileWriter::Start(WriteFn write) {
    write_ = std::move(write);
    memory_.reset(new (std::nothrow) char[kSlots * kSlotBytes]);
    free_.reset(::CreateSemaphoreW(nullptr, static_cast<LONG>(kSlots), static_cast<LONG>(kSlots), nullptr));
    queued_.reset(::CreateSemaphoreW(nullptr, 0, static_cast<LONG>(kSlots), nullptr));
    if (!memory_ || !free_ || !queued_) return false;
    thread_.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CFileWriter::ThreadProc, this, 0, nullptr)));
    return thread_.valid();
}

char* CFileWriter::NextSlot(const std::atomic<bool>* cancelled) {
    if (!thread_ || finished_) return nullptr;
    if (holding_) return memory_.get() + head_ * kSlotBytes;
    for (;;) {
        if (failed_ || (cancelled != nullptr && cancelled->load())) return nullptr;
        if (::WaitForSingleObject(free_.get(), kCancelPollMs) == WAIT_OBJECT_0) break;
    }
    holding_ = true;
    return memory_.get() + head_ * kSlotBytes;
}

void CFileWriter::Commit(size_t size) {
    if (!holding_) return;
    if (size == 0) return;  // the slot stays with the reader for its next read
    sizes_[head_] = size;
    head_ = (head_ + 1) % kSlots;
    holding_ = false;
    ::ReleaseSemaphore(queued_.get(), 1, nullptr);
}

bool CFileWriter::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (!thread_) return false;
    // The end marker needs a slot of its own: the reader's held slot, or the next free one.
    if (!holding_) ::WaitForSingleObject(free_.get(), INFINITE);
    sizes_[head_] = kEndOfData;
    holding_ = false;
    ::ReleaseSemaphore(queued_.get(), 1, nullptr);
    ::WaitForSingleObject(thread_.get(), INFINITE);
    return !failed_;
}

unsigned __stdcall CFileWriter::ThreadProc(void* self) {
    static_cast<CFileWriter*>(self)->Run();
    return 0;
}

void CFileWriter::Run() {
    for (;;) {
        ::WaitForSingleObject(queued_.get(), INFINITE);
        const size_t size = sizes_[tail_];
        if (size == kEndOfData) return;
        if (!failed_ && !write_(memory_.get() + tail_ * kSlotBytes, size)) failed_ = true;
        tail_ = (tail_ + 1) % kSlots;
        ::ReleaseSemaphore(free_.get(), 1, nullptr);
    }
}

}  // namespace inner
}  // namespace orva
