// An older copy of the package in the target folder: its uninstall scripts and configuration
// files are run, then its folders are removed. A folder that stays behind sends the new copy to
// a fresh folder.
#pragma once

#include <string>

#include "package/zip_install_location.h"

namespace orva {

// Runs the old copy's "orvapack.bat" scripts with "uninstall" and its "orvapack.bin" files in
// uninstall mode. oldVersion is the installed main file's version (empty when unknown).
void RunOldPackageUninstallers(const ZipLayout& layout, const std::wstring& uninstallId,
                               const std::wstring& oldVersion);

enum class OldFolderRemoval {
    Removed,      // nothing of the old copy is left in the way
    Relocated,    // something stayed: layout now names a fresh folder
    InstallerKept // the installer's own old folder stayed: the installation ends here
};

// Removes the old top-level items below the target folder.
OldFolderRemoval RemoveOldFolders(ZipLayout& layout);

}  // namespace orva
