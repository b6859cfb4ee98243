/*
 * Decides whether a VC runtime item needs installing, from its registry and system-file checks.
 */
#include "config/runtime_presence.h"

#include "config/item_values.h"
#include "config/runtime_checks.h"

namespace orva {

RuntimePresence CheckRuntimePresence(const ItemMap& item, bool x86) {
    const std::wstring minimum = ItemValue(item, L"minversion");
    const bool missingByRegistry =
        HasKey(item, L"checkreg") && !CheckRegistryVersion(ItemValue(item, L"checkreg"), minimum, x86);
    const bool missingByFile =
        HasKey(item, L"checkfile") && !CheckFileVersion(x86, ItemValue(item, L"checkfile"), minimum);

    RuntimePresence presence;
    presence.missing = missingByRegistry || missingByFile;
    // E.g. the registry version is below the minimum but the file is new enough: the runtime is
    // missing and gets the repair run; if both checks fail, it gets a plain install.
    if (missingByRegistry != missingByFile) presence.repairParameter = L"/q /repair /norestart";
    return presence;
}

}  // namespace orva
