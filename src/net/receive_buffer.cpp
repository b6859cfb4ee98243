/*
 * Implements the locked receive buffer: Append grows and fills data_ under the section, TakeAll
 * swaps it out and signals taken_, and WaitWhileFull lets the appending thread pause until that
 * signal arrives or a cancel is seen.
 */
#include "net/receive_buffer.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace orva {
namespace inner {

namespace {

// Growth beyond this is only what the bytes themselves need.
constexpr size_t kGrowthLimit = 160u * 1024u * 1024u;

}  // namespace

// An auto-reset event, unsignalled at first; if it cannot be made, taken_ stays null and
// WaitWhileFull polls every 50 ms instead.
CReceiveBuffer::CReceiveBuffer() : taken_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CReceiveBuffer::~CReceiveBuffer() {
    if (taken_ != nullptr) ::CloseHandle(taken_);
}

bool CReceiveBuffer::Append(const char* data, size_t size) {
    if (size == 0) return true;
    Scope lock(*this);
    try {
        if (data_.size() + size > data_.capacity()) {
            // Doubling, but never far beyond what the appending side lets wait.
            size_t wanted = std::max(data_.capacity() * 2, data_.size() + size);
            // Example: at 100 MB capacity holding 100 MB, a 1 MB chunk asks for 200 MB, cut to 160
            // MB. Wanted never falls below size plus chunk, so append cannot reallocate, and a
            // throw leaves data_ unchanged.
            wanted = std::min(wanted, std::max(kGrowthLimit, data_.size() + size));
            data_.reserve(wanted);
        }
        data_.append(data, size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void CReceiveBuffer::TakeAll(std::string& out) {
    {
        Scope lock(*this);
        out.clear();
        out.swap(data_);
        takenBefore_ = true;
    }
    if (taken_ != nullptr) ::SetEvent(taken_);
}

size_t CReceiveBuffer::Size() {
    Scope lock(*this);
    return data_.size();
}

void CReceiveBuffer::WaitWhileFull(size_t limit, const std::atomic<bool>* cancelled) {
    for (;;) {
        {
            Scope lock(*this);
            if (!takenBefore_ || data_.size() <= limit) return;
        }
        if (cancelled != nullptr && cancelled->load()) return;
        if (taken_ == nullptr) {
            ::Sleep(50);
        } else {
            ::WaitForSingleObject(taken_, 100);
        }
    }
}

}  // namespace inner
}  // namespace orva
