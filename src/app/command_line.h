// The command line of the installer: the switches that fill the options record.
#pragma once

#include <string>
#include <vector>

#include "base/installer_options.h"

namespace orva {

class ProductSelection;

// Reads GetCommandLineW and fills the options, HubWindow() and the command line's product
// selection (its exclusion list); then takes the how-to hand-over from the clipboard when the run is
// interactive and installs.
void ParseCommandLine();
// The same for a given command line.
void ParseCommandLineText(const wchar_t* commandLine);

// The walk over already split arguments (argv[0] is the program path and matches nothing).
// Clipboard-free, so that callers and tests can give any argument list.
void ParseArguments(const std::vector<std::wstring>& args, InstallerOptions& options, int& hubWindow,
                    ProductSelection& selection);

}  // namespace orva
