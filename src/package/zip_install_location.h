// Where a zip package goes: its install location, the folder it is extracted into and the
// archive's top-level items as the later steps name them.
#pragma once

#include <string>
#include <vector>

#include "config/action.h"

namespace orva {

struct ZipLayout {
    bool installsInstaller = false;  // the package is the installer itself
    bool multiAction = false;        // the location is shared with other items
    bool multiFolder = false;        // several top-level items, or a single top-level file
    bool listedByZipReader = false;  // the zip reader listed the top-level items
    std::wstring location;           // registered as the product's install location
    std::wstring targetFolder;       // the archive is extracted into this folder
    // Top-level items below targetFolder ("name\" for folders from the zip reader). For a single
    // top folder that is renamed, the one item is the new name.
    std::vector<std::wstring> topItems;
    // The name the archive's single top folder takes when extracted (see ExtractZip's rename).
    std::wstring renameName;
};

// The path of a top-level item (a folder item keeps no trailing "\"); empty when the item names
// nothing plainly below the target folder (the folder itself, a parent or a root included).
std::wstring TopItemPath(const ZipLayout& layout, const std::wstring& item);

// Uninstall ids "0" and "OrvaInstaller" stand for the installer itself.
bool InstallsInstallerItself(const std::wstring& uninstallId);

// Decides the layout of the package from the action and the user's install folder: the shared
// Common Files prefixes, an existing registered location, sub-folders and the archive's shape.
// False (logged) when the folder name from the action would not stay inside its base folder.
bool PlanZipLayout(const InstallData& data, const std::wstring& installFolder, ZipLayout& layout);

}  // namespace orva
