// The hub's side of the command channel: a hidden window that starts the installer as its worker
// ("/daemon <window>"), sends the script's commands once the worker is ready, prints every reply
// as a line and ends when the worker process ends.
#pragma once

#include "hub_script.h"

namespace orva::hubtool {

// Runs the script; the worker's exit code, or kHubTimedOut / kHubFailed.
int RunHub(const HubScript& script);

constexpr int kHubFailed = 2;
constexpr int kHubTimedOut = 3;

}  // namespace orva::hubtool
