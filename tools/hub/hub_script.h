// What the hub program is asked to do, read from its arguments:
//
//   OrvaLauncher.exe [options] <command>...
//
// Commands, sent to the worker in this order once it has replied "ready" (1):
//   settings <json>      command 1: {"installfolder": ..., "launchfile": ...}
//   install <desc>       command 3: an install description
//   uninstall <desc>     command 4: an uninstall description
//   wait <ms>            pause before the next command
//   finish               command 2; appended at the end when no command names it
// A description or settings text that starts with "@" is read from the file it names (UTF-8).
//
// Options:
//   /installer <path>    the installer to start (default OrvaInstaller.exe beside the hub)
//   /args <text>         more arguments for the worker, after "/daemon <hub window>"
//   /after <code>        the next command waits for the first reply with this code
//   /log <path>          every printed line is also appended to this file (UTF-8)
//   /timeout <seconds>   longest wait for the worker to end (default 600)
//   /stall <code> <s>    on the first reply with this code, stop taking messages for s seconds
//   /close <code>        on the first reply with this code, close the hub window
#pragma once

#include <string>
#include <vector>

#include "flow/hub_protocol.h"

namespace orva::hubtool {

struct ScriptStep {
    enum Kind { Settings, Install, Uninstall, Wait, Finish } kind = Finish;
    std::wstring text;  // the payload, or the milliseconds of a wait
    int after = hub::kReplyReady;  // the reply that must have arrived before the step runs
};

struct HubScript {
    std::wstring installer;
    std::wstring workerArguments;
    std::wstring logPath;
    unsigned timeoutSeconds = 600;
    int stallOn = 0;
    unsigned stallSeconds = 0;
    int closeOn = 0;
    std::vector<ScriptStep> steps;
};

// The script from the arguments (without the program name); false with a reason when they are wrong.
bool ParseHubScript(const std::vector<std::wstring>& args, HubScript& script, std::wstring& problem);

// The command code a step sends; 0 for a wait.
unsigned CommandOf(const ScriptStep& step);

}  // namespace orva::hubtool
