// The hub's command channel, both directions: WM_COPYDATA command codes (dwData) from the hub
// to the worker's main window, reply codes from the worker to the hub window, and the keys of
// the JSON payloads. The hub side (the hub test program) uses the same names.
#pragma once

namespace orva::hub {

// Commands, hub -> worker.
enum Command : unsigned {
    kCommandSettings = 1,   // JSON object: "installfolder", "launchfile"
    kCommandFinish = 2,     // payload ignored: append a finish action
    kCommandInstall = 3,    // install description
    kCommandUninstall = 4,  // uninstall description
};

// Replies, worker -> hub.
enum Reply : int {
    kReplyReady = 1,               // the worker waits for commands
    kReplyStartPressed = 2,        // the finished page's start button was pressed
    kReplyEmptyCommand = 3,        // a command 3 or 4 produced no actions
    kReplyDownloadBegins = 4,
    kReplyDownloadProgress = 5,    // carries "progress"
    kReplyDownloadSucceeded = 6,
    kReplyDownloadFailed = 7,
    kReplyInstallBegins = 8,
    kReplyInstallSucceeded = 10,
    kReplyInstallFailed = 11,      // carries "installError"
    kReplyUninstallBegins = 12,
    kReplyUninstallSucceeded = 14,
    kReplyUninstallFailed = 15,
};

// Keys of the payloads.
inline constexpr char kKeyInstallFolder[] = "installfolder";  // command 1
inline constexpr char kKeyLaunchFile[] = "launchfile";        // command 1
inline constexpr char kKeyId[] = "id";                        // every reply with an action id
inline constexpr char kKeyInstallError[] = "installError";    // a reply with a non-zero error code
inline constexpr char kKeyProgress[] = "progress";            // reply 5

}  // namespace orva::hub
