/*
 * Computes the install bar's pacing: tick periods chosen by percent band, one-percent steps capped
 * at 99, and five-percent fill steps spread over what is left of kFillMs.
 */
#include "flow/install_progress.h"

namespace orva {

unsigned InstallProgressPeriod(bool downloaded, int percent, unsigned current) {
    if (downloaded) {
        if (percent >= 51 && percent <= 80) return 1000;
        if (percent >= 81 && percent <= 90) return 3000;
        if (percent >= 91 && percent <= 99) return 15000;
        return current;
    }
    if (percent >= 1 && percent <= 60) return 1000;
    if (percent >= 62 && percent <= 80) return 3000;
    if (percent >= 82 && percent <= 99) return 5000;
    return current;
}

int NextInstallProgress(int percent) {
    if (percent < 99) return percent + 1;
    return percent > 100 ? 100 : percent;
}

bool FillsOverTime(bool windowShown, bool uninstall, int percent) { return windowShown && !uninstall && percent < 95; }

FillStep NextFillStep(int percent, unsigned elapsedMs) {
    const unsigned left = elapsedMs < kFillMs ? kFillMs - elapsedMs : 0;
    FillStep step;
    // Example: percent 80 after 500 ms leaves 1500 ms for 20 percent, so the wait is 1500/20*5 =
    // 375 ms and the bar goes to 85; at 100 or above the wait is 0.
    step.waitMs = percent < 100 ? left / static_cast<unsigned>(100 - percent) * 5 : 0;
    step.percent = percent + 5;
    return step;
}

}  // namespace orva
