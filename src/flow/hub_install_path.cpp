/*
 * Finds the hub's shared settings file under the common application-data folder and points its
 * "installPath" member at a chosen folder. WithHubInstallPath works on text alone: it changes only
 * a string member that already exists and writes the document back with four-space indentation.
 * RewriteHubInstallPath reads the file, calls it, and writes the result to a temporary file beside
 * the original, which it then moves over the original, so a caller gets a single true or false.
 */
#include "flow/hub_install_path.h"

#include <windows.h>
#include <shlobj.h>

#include <nlohmann/json.hpp>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "base/unique_handle.h"
#include "base/outside_text.h"

namespace orva {

std::wstring HubSharedSettingsPath() {
    const std::wstring programData = ShellFolderPath(CSIDL_COMMON_APPDATA);
    // When the shell folder cannot be found, the result is an empty path rather than a relative
    // one, and RewriteHubInstallPath then refuses it.
    return programData.empty() ? std::wstring() : PathJoin(programData, L"Orva\\Orva Hub\\Settings.json");
}

std::string WithHubInstallPath(const std::string& document, const std::wstring& folder) {
    nlohmann::json settings = ParseOutsideJson(document);
    if (settings.is_discarded() || !settings.is_object()) return std::string();
    const auto member = settings.find("installPath");
    // A missing or non-string member refuses the rewrite instead of adding the key, so a document
    // of another shape is left as it is.
    if (member == settings.end() || !member->is_string()) return std::string();
    *member = WideToUtf8(folder);
    return settings.dump(4);
}

bool RewriteHubInstallPath(const std::wstring& settingsFile, const std::wstring& folder) {
    std::string document;
    // An empty folder, an empty path or an unreadable file returns false before any temporary file
    // is created.
    if (folder.empty() || settingsFile.empty() || !ReadFileBytes(settingsFile, document)) return false;
    const std::string rewritten = WithHubInstallPath(document, folder);
    if (rewritten.empty()) return false;
    // CREATE_ALWAYS truncates any ".new" file left from an earlier failed run, and the share mode
    // of 0 keeps other openers out while it is written.
    const std::wstring temporary = settingsFile + L".new";
    bool written = false;
    {
        UniqueFile file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        // The inner scope closes the handle before the move, because MoveFileExW cannot replace
        // the settings file with a file that is still held open here.
        written = file && WriteAll(file.get(), rewritten.data(), static_cast<long>(rewritten.size()));
    }
    // On either failure the temporary file is deleted, and the settings file keeps its old
    // content.
    if (!written || !::MoveFileExW(temporary.c_str(), settingsFile.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        LogError(L"The hub's settings file could not be rewritten: %s (%u)", settingsFile.c_str(), ::GetLastError());
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    LogDebug(L"The hub's settings file now names the install folder: %s", folder.c_str());
    return true;
}

}  // namespace orva
