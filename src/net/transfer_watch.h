// The time rule every transfer is held to, on each HTTP stack: the final answer's headers must
// come within the connection and header bounds of the attempt's start, and from then on every
// window of the low-speed rule must bring its share of bytes. Pure bookkeeping over a clock and
// a byte count that the stack's own driver feeds in (the engine's tick, libcurl's progress
// callback, the web service client's watchdog timer).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/settings.h"

namespace orva {

enum class TransferVerdict {
    kWithin,     // nothing broken yet
    kNoAnswer,   // no answer's headers within the connection and header bounds
    kTooSlow,    // a low-speed window passed with too few bytes
};

class TransferWatch {
public:
    TransferWatch(const TransferLimits& limits, uint64_t startMs);

    // A request body to send first: the answer may come that much later, as if the body went out
    // at the low-speed rule's rate (an honest slow upload is never cut).
    void AllowUpload(uint64_t bytes);

    // The answer's headers are in; `received` counts the body bytes so far.
    void HeadersArrived(uint64_t nowMs, int64_t received);
    // Starts a fresh low-speed window (while the bytes wait for a slow owner, not for the line).
    void RestartWindow(uint64_t nowMs, int64_t received);
    bool headersIn() const { return headersIn_; }

    // The verdict at `nowMs` with `received` body bytes in all.
    TransferVerdict Check(uint64_t nowMs, int64_t received);

    // "no answer within 40 s" / "fewer than 61440 bytes in 60 s", for the log lines.
    std::wstring Describe(TransferVerdict verdict) const;

private:
    TransferLimits limits_;
    uint64_t startMs_;
    uint64_t uploadMs_ = 0;
    bool headersIn_ = false;
    uint64_t windowStartMs_ = 0;
    int64_t windowStartBytes_ = 0;
};

// Milliseconds of a steady clock (GetTickCount64).
uint64_t SteadyMs();

}  // namespace orva
