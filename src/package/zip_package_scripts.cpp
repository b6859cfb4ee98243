/*
 * Finds and runs the setup files of a freshly extracted package. FindPackageFiles collects
 * scripts, configuration files and main files below the top-level items. RunPackageScripts runs
 * every script with install arguments that redirect its error output into a per-product file in
 * the temporary folder, and RunScript reads and deletes that file after each run. Any error output
 * triggers one retry after the process's PATH gains the system folder, and that PATH change stays
 * in place for later scripts. RunPackageConfigs hands each configuration file to RunPackageConfig
 * in install mode.
 */
#include "package/zip_package_scripts.h"

#include <windows.h>
#include <shlobj.h>

#include "base/installer_log.h"
#include "base/file_utils.h"
#include "package/install_worker.h"
#include "package/package_config.h"
#include "package/process_utils.h"

namespace orva {

namespace {

// Letters and digits of any script, and " ._-+" keep their place in the error file's name.
bool IsFileNameSafe(wchar_t c) {
    // Everything else, such as "\\", "/", ":", quotes, "&" or "%", fails the test; for example
    // "A/B & C" becomes "A_B _ C" in ScriptErrorFilePath.
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L' ' ||
           c == L'.' || c == L'_' || c == L'-' || c == L'+' || c >= 0x80;
}

std::wstring TempFolder() {
    // On failure the zeroed buffer yields an empty string.
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

std::wstring ReadEnvironment(const wchar_t* name) {
    // With a null buffer the call returns the size needed including the terminator, or 0 when the
    // variable is missing.
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::wstring();
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, &value[0], size);
    // The second call returns the length without the terminator, e.g. 10 for a size of 11. A
    // result not below size means the variable grew between the calls, and the value is then
    // emptied.
    value.resize(length < size ? length : 0);
    return value;
}

// Appends ";" and the system folder to this process's PATH unless PATH is empty or already ends
// with that text (as its first occurrence). True when PATH was changed.
bool AppendSystemFolderToPath() {
    const std::wstring path = ReadEnvironment(L"PATH");
    if (path.empty()) return false;
    const std::wstring addition = L";" + ShellFolderPath(CSIDL_SYSTEM);
    const size_t at = path.find(addition);
    if (at != std::wstring::npos && at + addition.size() == path.size()) return false;
    // Only this process's environment changes, and the change lasts for the rest of the run.
    return ::SetEnvironmentVariableW(L"PATH", (path + addition).c_str()) != FALSE;
}

// The script's error output, read and then deleted.
std::wstring TakeErrorOutput(const std::wstring& errorFile) {
    const std::wstring text = ReadTextFileUtf8(errorFile);
    ::DeleteFileW(errorFile.c_str());
    return text;
}

// Returns the exit code of the first run.
int RunScript(const std::wstring& script, const std::wstring& arguments, const std::wstring& errorFile) {
    const int code = RunScriptWithCmd(script, arguments);
    const std::wstring errors = TakeErrorOutput(errorFile);
    // No error output means no retry, whatever the exit code.
    if (errors.empty()) {
        LogDebug(L"run orvapack %s %s, ret: %d", script.c_str(), arguments.c_str(), code);
        return code;
    }
    LogDebug(L"run orvapack error %s %s, ret: %d, error: %s", script.c_str(), arguments.c_str(), code,
             errors.c_str());
    // Scripts that call system tools by name fail when PATH lacks the system folder.
    if (!AppendSystemFolderToPath()) return code;
    // The retry's exit code and errors are only logged, and PATH keeps the addition even when the
    // retry also fails.
    const int retried = RunScriptWithCmd(script, arguments);
    const std::wstring retryErrors = TakeErrorOutput(errorFile);
    if (retryErrors.empty()) {
        LogDebug(L"after system32 path add, run orvapack %s %s, ret: %d", script.c_str(), arguments.c_str(), retried);
    } else {
        LogDebug(L"after system32 path add, run orvapack error %s %s, ret: %d, error: %s", script.c_str(),
                 arguments.c_str(), retried, retryErrors.c_str());
    }
    return code;
}

}  // namespace

PackageFiles FindPackageFiles(const std::wstring& targetFolder, const std::vector<std::wstring>& topItems,
                              const std::wstring& mainFileName) {
    PackageFiles files;
    for (const std::wstring& item : topItems) {
        const std::wstring path = PathJoin(targetFolder, item);
        FindFiles(path, kPackageScriptName, 6, files.scripts, true, false);
        FindFiles(path, kPackageConfigFileName, 6, files.configs, true, false);
        // An empty name would match every file.
        if (!mainFileName.empty()) FindFiles(path, mainFileName, 6, files.mainFiles, true, false);
    }
    // Missing files are only logged; the caller gets whatever was found, possibly three empty
    // lists.
    if (files.configs.empty()) {
        LogDebug(L"cannot find orvapack.bin");
        if (files.scripts.empty()) LogDebug(L"cannot find orvapack.bat or orvapack.pak");
    }
    return files;
}

std::wstring ScriptErrorFilePath(const std::wstring& displayName) {
    std::wstring name = displayName;
    for (wchar_t& c : name) {
        if (!IsFileNameSafe(c)) c = L'_';
    }
    // Example: display name "My App" gives "<temp>\temporvapack-My App.log"; all scripts of one
    // run share this file.
    return PathJoin(TempFolder(), L"temporvapack-" + name + L".log");
}

int RunPackageScripts(const std::vector<std::wstring>& scripts, const InstallData& data, bool useExtension) {
    // Example: parameters "-q" and error file "C:\T\temporvapack-X.log" give the arguments `
    // install ext -q 2> "C:\T\temporvapack-X.log"`.
    std::wstring arguments = useExtension ? L" install ext" : L" install noext";
    if (!data.CommandLineParameter.empty()) arguments += L" " + data.CommandLineParameter;
    const std::wstring errorFile = ScriptErrorFilePath(data.DisplayName);
    // The quotes keep a path with spaces in one token, and the filtered file name cannot close
    // them early.
    arguments += L" 2> \"" + errorFile + L"\"";

    int status = 0;
    for (const std::wstring& script : scripts) {
        // A failing script does not stop the rest; the status only records that some first run
        // returned non-zero, and an empty list gives 0.
        if (RunScript(script, arguments, errorFile) != 0) status = kScriptFailedStatus;
    }
    return status;
}

void RunPackageConfigs(const std::vector<std::wstring>& configs, bool useExtension) {
    for (const std::wstring& config : configs) RunPackageConfig(config, false, useExtension);
}

}  // namespace orva
