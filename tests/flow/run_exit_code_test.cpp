// The process exit code of a run, from how its main window ended.
#include "flow/run_exit_code.h"

#include <gtest/gtest.h>

namespace orva {
namespace {

// Checks RunExitCode against a table of how a run's main window ended, one RunEnd per row. The
// rows fix its precedence: without a window the result is -1 whatever else is set; a restart gives
// 3010 after a successful last step, or while the window lived on, over any quit value; after a
// destroyed window a failed last step gives -1, restart or not, unless quitValueDecides hands the
// quit value through, as 6016 shows; otherwise the quit value comes back, 42 after success or 7
// with the window still alive.
TEST(RunExitCode, ExitCodeTable) {
    const struct {
        const char* what;
        bool created;
        int quit;
        bool destroyed;
        bool lastStepSucceeded;
        bool restart;
        bool quitValueDecides;
        int exitCode;
    } table[] = {
        {"closed after a successful last step", true, 0, true, true, false, false, 0},
        {"cancelled, failed or nothing installed", true, 0, true, false, false, false, -1},
        {"the error page's close", true, -1, true, false, false, false, -1},
        {"a failed last step wins over a restart", true, 0, true, false, true, false, -1},
        {"restart required after a successful last step", true, 0, true, true, true, false, 3010},
        {"restart required wins over the quit value", true, -1, true, true, true, false, 3010},
        {"a closing path's value after success", true, 42, true, true, false, false, 42},
        {"a hidden run short of disk space", true, 6016, true, false, false, true, 6016},
        {"the loop ended while the window lived on", true, 7, false, false, false, false, 7},
        {"a quit that came while the window lived on, restart set", true, 7, false, false, true, false, 3010},
        {"no window could be made", false, 0, false, false, false, false, -1},
        {"no window could be made, nothing else counts", false, 0, false, true, true, true, -1},
    };
    for (const auto& row : table) {
        RunEnd end;
        end.windowCreated = row.created;
        end.quitValue = row.quit;
        end.windowDestroyed = row.destroyed;
        end.lastStepSucceeded = row.lastStepSucceeded;
        end.restartRequired = row.restart;
        end.quitValueDecides = row.quitValueDecides;
        // row.what names the failing case, since the two codes alone do not.
        EXPECT_EQ(RunExitCode(end), row.exitCode) << row.what;
    }
}

}  // namespace
}  // namespace orva
