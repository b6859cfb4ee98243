// Shortens the transfer bounds for one test through the administrator's values (read by every
// transfer as it starts, in this process and in installers the test starts), and puts the
// values back afterwards.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"

namespace orva::test {

// Bounds that keep a test short: 1 s to connect, 2 s more for the answer, 1 KiB/s over 1 s.
inline TransferLimits ShortTransferLimits() {
    TransferLimits limits;
    limits.connectSeconds = 1;
    limits.headerSeconds = 2;
    limits.lowSpeedBytesPerSecond = 1024;
    limits.lowSpeedWindowSeconds = 1;
    return limits;
}

class ScopedTransferLimits {
public:
    explicit ScopedTransferLimits(const TransferLimits& limits = ShortTransferLimits());
    ~ScopedTransferLimits();
    ScopedTransferLimits(const ScopedTransferLimits&) = delete;
    ScopedTransferLimits& operator=(const ScopedTransferLimits&) = delete;

private:
    std::vector<std::pair<const wchar_t*, std::optional<DWORD>>> saved_;
};

// Shortens the bounds of this process's transfers alone (a test that runs them in-process), so
// that the machine's programs keep theirs; the process returns to the machine's afterwards.
class ScopedProcessTransferLimits {
public:
    explicit ScopedProcessTransferLimits(const TransferLimits& limits = ShortTransferLimits()) {
        SetProcessTransferLimits(limits);
    }
    ~ScopedProcessTransferLimits() { SetProcessTransferLimits(std::nullopt); }
    ScopedProcessTransferLimits(const ScopedProcessTransferLimits&) = delete;
    ScopedProcessTransferLimits& operator=(const ScopedProcessTransferLimits&) = delete;
};

}  // namespace orva::test
