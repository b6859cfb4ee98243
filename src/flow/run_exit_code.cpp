#include "flow/run_exit_code.h"

namespace orva {

int RunExitCode(const RunEnd& end) {
    // Nothing can run without the window (for instance without a display).
    if (!end.windowCreated) return -1;
    if (end.windowDestroyed && !end.lastStepSucceeded && !end.quitValueDecides) return -1;
    return end.restartRequired ? kExitRestartRequired : end.quitValue;
}

}  // namespace orva
