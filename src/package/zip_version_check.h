// Whether the package is already installed: the main file's version in the install folder
// against the one inside the package, and whether every file of the package is still there.
#pragma once

#include <string>

#include "config/action.h"
#include "package/zip_install_location.h"

namespace orva {

struct InstalledVersion {
    bool upToDate = false;   // nothing to do: the installed copy is newer, or equal and complete
    std::wstring version;    // version of the installed main file; empty when unknown
};

// Compares only when the zip reader could list the archive, the action asks for the check and
// names its main file.
InstalledVersion CheckInstalledVersion(const InstallData& data, const ZipLayout& layout);

}  // namespace orva
