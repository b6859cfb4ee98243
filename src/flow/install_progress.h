// Pacing of the progress bar while an install worker runs: the bar creeps forward one percent
// a tick, and the ticks slow down as it nears the end, so that a long setup never looks done.
// When the worker is done, the rest of the bar fills in five-percent steps within about two
// seconds, on a timer of the window, before the step's result is applied.
#pragma once

namespace orva {

// The timer period after a tick has brought the bar to `percent`; `current` when the value
// keeps the period. Downloaded packages start at 51, their download having filled the first half.
unsigned InstallProgressPeriod(bool downloaded, int percent, unsigned current);

// The bar after one tick: one percent more, up to 99; values above 100 go back to 100.
int NextInstallProgress(int percent);

// The fill after a step takes this long at most.
inline constexpr unsigned kFillMs = 2000;

// Whether the bar fills over time after a step: only in a shown window, after an installation,
// when the bar is not nearly full already; otherwise it goes to 100 at once.
bool FillsOverTime(bool windowShown, bool uninstall, int percent);

// One step of the fill: five percent more, and the wait before the next step, so that the steps
// left share the time left of kFillMs (`elapsedMs` since the fill began).
struct FillStep {
    int percent = 0;
    unsigned waitMs = 0;
};
FillStep NextFillStep(int percent, unsigned elapsedMs);

}  // namespace orva
