// Plans from descriptions: installing what "/install" or the hub's install command names, and
// uninstalling what "/uninstall" or the hub's uninstall command names.
#pragma once

#include <string>

#include "config/action.h"
#include "config/plan_context.h"

namespace orva {

// Items of the install description, told apart by "uninstallid": "vcredist", "vcredist64",
// "dotnet", or a product. Ends with a finish action (14), in worker mode only when the
// description holds the hub itself; a missing required key gives only a configuration error (16).
ActionList BuildActionsFromHub(const std::wstring& description, const PlanContext& context);

// One uninstall action (17) per item, then a finish action unless in worker mode. An item
// without an uninstall id is skipped in silent mode and refuses the description otherwise.
ActionList BuildUninstallActions(const std::wstring& description, const PlanContext& context);

}  // namespace orva
