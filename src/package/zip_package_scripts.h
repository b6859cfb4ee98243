// The freshly extracted package's own setup: its "orvapack.bat" scripts and its "orvapack.bin"
// configuration files, and the main file found beside them.
#pragma once

#include <string>
#include <vector>

#include "config/action.h"

namespace orva {

struct PackageFiles {
    std::vector<std::wstring> scripts;    // "orvapack.bat"
    std::vector<std::wstring> configs;    // "orvapack.bin"
    std::vector<std::wstring> mainFiles;  // files ending with the action's main file name
};

// Searches below each top-level item of the target folder (six levels deep).
PackageFiles FindPackageFiles(const std::wstring& targetFolder, const std::vector<std::wstring>& topItems,
                              const std::wstring& mainFileName);

// Runs each script with " install ext|noext [parameters]", its error output sent to a file of
// the temporary folder. A script that writes error output runs once more with the system folder
// appended to PATH. Returns kScriptFailedStatus when a first run ended with a non-zero exit code,
// else 0.
int RunPackageScripts(const std::vector<std::wstring>& scripts, const InstallData& data, bool useExtension);

// Runs each configuration file in install mode; file associations only with useExtension.
void RunPackageConfigs(const std::vector<std::wstring>& configs, bool useExtension);

// "%TEMP%\temporvapack-<display name>.log", where every character of the display name that
// could leave the temporary folder or change the script's command line becomes "_".
std::wstring ScriptErrorFilePath(const std::wstring& displayName);

}  // namespace orva
