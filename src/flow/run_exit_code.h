// The process exit code of a run, from how its main window ended: 0 after a successful last
// step, -1 when the window was destroyed while the last step had not succeeded (cancel, failure,
// nothing installed), 3010 when a restart is required, and otherwise the value the closing path
// passed with WM_QUIT (6016: a hidden installation stopped for lack of disk space).
#pragma once

namespace orva {

// The exit code of a hidden installation that stopped for lack of disk space.
constexpr int kExitNotEnoughSpace = 6016;
constexpr int kExitRestartRequired = 3010;

struct RunEnd {
    bool windowCreated = true;
    int quitValue = 0;  // the value WM_QUIT carried
    bool windowDestroyed = false;
    bool lastStepSucceeded = false;
    bool restartRequired = false;
    // The closing path chose the exit code itself: destruction does not turn it into -1.
    bool quitValueDecides = false;
};

int RunExitCode(const RunEnd& end);

}  // namespace orva
