// Whether a VC runtime item needs installing, and with which repair run.
#pragma once

#include <string>

#include "config/action.h"

namespace orva {

struct RuntimePresence {
    bool missing = false;
    // "/q /repair /norestart" when exactly one of the two checks reports the runtime missing
    // (it is partly there, so its setup is run a second time to repair it); empty otherwise.
    std::wstring repairParameter;
};

// Asks the registry ("checkreg" with "minversion") and the system folder ("checkfile" with
// "minversion"), each only when the item names it. An item that names neither counts as present.
RuntimePresence CheckRuntimePresence(const ItemMap& item, bool x86);

}  // namespace orva
