// What the run's mode means for the flow, built once from the options at start-up: whether a
// window is shown and questions are asked, whether failed downloads are retried without asking,
// whether the run is the hub's worker, which checks the start makes, where the plan comes from.
// The steps read these fields instead of the command line's mode switches.
#pragma once

#include "base/installer_options.h"

namespace orva {

// Where the plan of an installation comes from.
enum class PlanSource {
    Configuration,         // the installer configuration (local or downloaded)
    UninstallDescription,  // "/uninstall" and its product text
    HubDescription,        // "/install" and its product text
};

struct RunPolicy {
    // An uninstallation: its pages, plan, links and finished page are the uninstall ones.
    bool uninstalls = false;
    PlanSource planSource = PlanSource::Configuration;
    // The main window is shown (hidden runs have no taskbar button either).
    bool showsWindow = true;
    // Questions and retry dialogs are shown; without them every question counts as Cancel, the
    // error page and the finished page end the run by themselves.
    bool asksUser = true;
    // A failed package download is retried without asking, up to three attempts.
    bool retriesByItself = false;
    // The hub's worker: takes the hub's commands, replies to every step, goes on with the next
    // action after a failure, and ends when its hub is gone.
    bool hubWorker = false;
    bool sendsStatistics = true;
    // The finished page and the close open the maker's pages in the browser.
    bool opensPagesAtEnd = true;
    // The start's checks: suite programs still running, free space and a writable install
    // folder, the Windows version.
    bool checksRunningApps = true;
    bool checksInstallTarget = true;
    bool checksWindowsVersion = true;
    // The start takes the statistics, file-association and shortcut choices from the window's
    // check boxes and writes the hub's install path.
    bool takesWindowChoices = true;
    // The completed page writes the install folder into the hub's shared settings.
    bool rewritesHubInstallPath = true;
    // A folder named by "/installpath" for a hidden run is that folder or none.
    bool keepsNamedFolder = false;
    // The "Installation Settings" button is offered (installer id marker, attended install).
    bool offersSettingsButton = false;
};

RunPolicy RunPolicyFor(const InstallerOptions& options);

}  // namespace orva
