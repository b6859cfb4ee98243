// The process entry: run modes, start-up checks, the private temporary copy, the single
// instance rule and the main window's message loop.
#pragma once

namespace orva {

// The whole process: returns its exit code (0, -1, 3010, 6016 or a closing path's value).
int RunInstaller();

// 0 when this process already is the temporary copy; otherwise a copy was started (1) or
// starting it failed (255), and the caller ends.
int RelaunchFromTemporaryCopy();

// Creates the main window and runs the loop; returns the run's exit code (flow/run_exit_code.h).
int RunMainWindow();

}  // namespace orva
