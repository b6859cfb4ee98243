/*
 * Builds the PlanContext of the running process from the given folders and the process-wide
 * options, log path, system answers and product selection.
 */
#include "config/plan_context.h"

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "config/system_checks.h"

namespace orva {

PlanContext SystemPlanContext(const std::wstring& localConfigFolder, const std::wstring& workFolder) {
    PlanContext context;
    context.localConfigFolder = localConfigFolder;
    context.workFolder = workFolder;
    context.ismLogPath = IsmLogPath();
    context.is64BitWindows = IsWow64();
    context.osName = CurrentOsName();
    const InstallerOptions& options = Options();
    // Any non-zero option value counts as set.
    context.desktopShortcutsForAll = options.desktopShortcutsForAll != 0;
    context.daemon = options.daemon != 0;
    context.silent = options.silent != 0;
    context.selection = &Selection();
    return context;
}

}  // namespace orva
