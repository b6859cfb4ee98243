// The installation plan from the installer configuration file ("OrvaInstaller.ini").
#pragma once

#include <string>

#include "config/action.h"
#include "config/plan_context.h"
#include "config/setup_values.h"

namespace orva {

// Reads the file and returns its plan: runtime prerequisites, .NET prerequisites and products,
// each in file order, then exactly one finish action (14); or, when the file is unusable, a list
// holding only a configuration error action (16). Applies the "setup" section to setup and
// installFolder on the way; values applied before a failure stay applied.
ActionList BuildActionsFromIni(const std::wstring& iniPath, const PlanContext& context, SetupValues& setup,
                               std::wstring& installFolder);

}  // namespace orva
