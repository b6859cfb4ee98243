// Everything the plan builders need from outside besides the item itself: folders owned by the
// main window, the installer options they consult, the product selection and the answers of the
// system questions that the filters use. Passing them in keeps the builders free of hidden state,
// so tests can build plans for another Windows or another selection.
#pragma once

#include <string>

#include "config/product_selection.h"

namespace orva {

struct PlanContext {
    std::wstring localConfigFolder;  // "OrvaInstaller" beside the executable
    std::wstring workFolder;         // downloads are stored here
    std::wstring ismLogPath;         // the Windows Installer log of setup programs ("/log")
    bool is64BitWindows = false;     // IsWow64
    std::wstring osName;             // CurrentOsName
    bool desktopShortcutsForAll = false;
    bool daemon = false;
    bool silent = false;
    const ProductSelection* selection = &Selection();
};

// The context of this run: the given folders, the process-wide options, log and selection, and
// the real system answers.
PlanContext SystemPlanContext(const std::wstring& localConfigFolder, const std::wstring& workFolder);

}  // namespace orva
