// Pacing of the progress bar while an install worker runs: the bar creeps forward one percent
// a tick, and the ticks slow down as it nears the end, so that a long setup never looks done.
#pragma once

namespace orva {

// The timer period after a tick has brought the bar to `percent`; `current` when the value
// keeps the period. Downloaded packages start at 51, their download having filled the first half.
unsigned InstallProgressPeriod(bool downloaded, int percent, unsigned current);

// The bar after one tick: one percent more, up to 99; values above 100 go back to 100.
int NextInstallProgress(int percent);

}  // namespace orva
