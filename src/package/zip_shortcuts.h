// The shortcuts of an installed zip package: links on the desktop and in the Start menu to files
// of the package, and internet shortcuts. The calling thread has initialised COM.
#pragma once

#include <string>
#include <vector>

#include "base/installer_options.h"
#include "config/action.h"

namespace orva {

// One link per entry of the action's Shortcuts map whose target lies below one of the top-level
// items of the target folder; desktop links as the action and the options want them. A shortcut
// name that is not a plain file name, or a Start-menu folder that would leave the programs folder,
// makes no link. Returns the links made.
std::vector<std::wstring> CreatePackageShortcuts(const InstallData& data, const std::wstring& targetFolder,
                                                 const std::vector<std::wstring>& topItems,
                                                 const InstallerOptions& options);

// One internet shortcut per "name, url[, icon]" element of the action's UrlShortcuts whose name
// is a plain file name. Returns the shortcuts made.
std::vector<std::wstring> CreatePackageUrlShortcuts(const InstallData& data, const std::wstring& targetFolder,
                               const std::vector<std::wstring>& topItems);

}  // namespace orva
