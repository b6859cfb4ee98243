// The run's own state, apart from the window that shows it: the plan and the action being
// executed, the step counter, what the steps have found out (the last step's result, a restart
// required, a failed runtime, the product lists), and how the run ended. Touched on the window's
// thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "base/progress_mode.h"
#include "config/action.h"
#include "config/product_selection.h"
#include "config/setup_values.h"
#include "flow/retry_settings.h"
#include "flow/run_exit_code.h"
#include "telemetry/usage_statistics.h"

namespace orva {

// Seconds the completed page of an uninstallation waits before the window closes by itself.
constexpr int kCloseCountdownSeconds = 30;

struct RunState {
    // The configuration the plan is built from, the folder a local one is looked for in, the
    // run's work folder (downloads, log) and the folder the suite goes to.
    std::wstring iniPath;
    std::wstring localConfigFolder;
    std::wstring workFolder;
    std::wstring installFolder;
    SetupValues setupValues;
    LANGID language = ::GetUserDefaultUILanguage();
    // Retries of the configuration download; its limit and the countdown come from the web
    // service's settings, which a thread of their own may still be fetching.
    int retryCount = 0;
    std::shared_ptr<RetrySettings> retrySettings = std::make_shared<RetrySettings>();
    int progressMode = kProgressIdle;  // a ProgressMode
    // The "Installation Settings" button: offered (1), and its configuration is ready (1).
    int settingsButtonMode = 0;
    int settingsIniReady = 0;
    // A worker has replied "ready": its start does not run again.
    bool workerStarted = false;
    // What the first page does not need (the system report's slow facts, the service's retry
    // settings) starts after the first paint (kBackgroundWorkTimer), or with the installation
    // when that comes first; a window that shows no page starts it at once. The retry settings
    // are fetched only without a local configuration.
    bool backgroundWorkStarted = false;
    bool fetchesRetrySettings = false;
    // The user's choices at the start, from the command line until the window's boxes decide:
    // file associations, and desktop shortcuts for all applications.
    int useExtension = 1;
    bool desktopShortcutsForAll = false;

    // Actions not yet started, front first; the driver copies the front into currentAction.
    ActionList actionList;
    // The action being executed; its id names it in the replies to the hub.
    Action currentAction;
    // A step message is posted and its step has not handed back: hub commands only append.
    bool stepBusy = false;
    // Actions of the counted types (12, 13, 17) planned in this run: "(%d/%d)".
    int installStepTotal = 0;
    // The configuration download, kept so that it can be fetched again.
    Action iniAction;
    bool lastStepSucceeded = false;
    bool restartRequired = false;
    // A prerequisite (runtime) failed to install in this run.
    bool prerequisiteFailed = false;
    // Products installed and failed in this run, one per line, for the log at close.
    std::wstring succeededProducts;
    std::wstring failedProducts;
    // The drive root found short of space when the installation was last started; empty when
    // both drives had enough.
    std::wstring lowSpaceDrive;
    // The last ticket post was answered with 201.
    bool reportSent = false;
    int closeCountdown = kCloseCountdownSeconds;
    // The window has been destroyed: the run is over.
    bool windowDestroyed = false;
    // A closing path chose the exit code itself (the hidden run short of disk space).
    bool quitValueDecides = false;

    // The products of the plan: the command line's exclusions and the installation settings'
    // choice.
    ProductSelection selection;
    // The run's usage events and its outcome report.
    UsageStatistics statistics;

    // How the run ended, for its exit code once the message loop returned `quitValue`.
    RunEnd End(int quitValue) const;
};

}  // namespace orva
