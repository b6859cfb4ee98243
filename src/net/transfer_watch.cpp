/*
 * Times one transfer against its limits from millisecond readings that the caller passes in, which
 * SteadyMs supplies. Before the headers arrive it watches for an answer; after them it measures
 * bytes per window, restarting the window each time one passes with enough data.
 */
#include "net/transfer_watch.h"

#include "base/number_text.h"

namespace orva {

TransferWatch::TransferWatch(const TransferLimits& limits, uint64_t startMs) : limits_(limits), startMs_(startMs) {}

void TransferWatch::AllowUpload(uint64_t bytes) {
    // Allows upload time at the low-speed rate: 60000 bytes at 1000 bytes per second adds 60000
    // ms; with a rate of 0 nothing changes.
    if (limits_.lowSpeedBytesPerSecond != 0) uploadMs_ = bytes * 1000 / limits_.lowSpeedBytesPerSecond;
}

void TransferWatch::HeadersArrived(uint64_t nowMs, int64_t received) {
    headersIn_ = true;
    RestartWindow(nowMs, received);
}

void TransferWatch::RestartWindow(uint64_t nowMs, int64_t received) {
    windowStartMs_ = nowMs;
    windowStartBytes_ = received;
}

TransferVerdict TransferWatch::Check(uint64_t nowMs, int64_t received) {
    if (!headersIn_) {
        // Example: 10 s to connect, 20 s for the headers and 5000 ms of upload give 35000 ms.
        const uint64_t answerMs = (uint64_t{limits_.connectSeconds} + limits_.headerSeconds) * 1000 + uploadMs_;
        return nowMs - startMs_ >= answerMs ? TransferVerdict::kNoAnswer : TransferVerdict::kWithin;
    }
    const uint64_t windowMs = uint64_t{limits_.lowSpeedWindowSeconds} * 1000;
    if (nowMs - windowStartMs_ < windowMs) return TransferVerdict::kWithin;
    const int64_t needed = int64_t{limits_.lowSpeedBytesPerSecond} * limits_.lowSpeedWindowSeconds;
    // With 1000 bytes per second over 30 s, a window needs 30000 bytes; the window is restarted
    // only when it passes.
    if (received - windowStartBytes_ < needed) return TransferVerdict::kTooSlow;
    RestartWindow(nowMs, received);
    return TransferVerdict::kWithin;
}

std::wstring TransferWatch::Describe(TransferVerdict verdict) const {
    switch (verdict) {
        case TransferVerdict::kNoAnswer:
            return L"no answer within " + NumberText(limits_.connectSeconds + limits_.headerSeconds) + L" s";
        case TransferVerdict::kTooSlow:
            return L"fewer than " +
                   NumberText(uint64_t{limits_.lowSpeedBytesPerSecond} * limits_.lowSpeedWindowSeconds) +
                   L" bytes in " + NumberText(limits_.lowSpeedWindowSeconds) + L" s";
        case TransferVerdict::kWithin:
            break;
    }
    return L"within bounds";
}

uint64_t SteadyMs() { return ::GetTickCount64(); }

}  // namespace orva
