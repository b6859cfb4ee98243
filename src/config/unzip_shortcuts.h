// The shortcut keys of a zip package's item, turned into the fields of its install action that
// the shortcut creation reads.
#pragma once

#include "config/action.h"

namespace orva {

// Fills DesktopShortcut, ShortcutOptions, HasUrlShortcut, StartMenuShortcut, StartMenuFolder,
// AppUserModelId, ActivatorId, Shortcuts and UrlShortcuts of the install action. Reads the
// action's NoShortcut, DisplayName, uninstallId and checkVersionFile, so those must be set first.
void ApplyShortcutKeys(const ItemMap& item, bool desktopShortcutsForAll, Action& install);

}  // namespace orva
