/*
 * Reads one string value by key from a JSON settings file in the user's roaming application data
 * folder. ReadSmallFile loads the whole file, ReadHubSettingsFrom parses it and picks the key, and
 * ReadHubSettings applies that to HubSettingsPath. Every failure gives std::nullopt: no folder, no
 * file, a file over 4 MiB, bad JSON, a non-object, or a missing, non-string or empty value.
 */
#include "net/hub_settings.h"

#include <windows.h>
#include <shlobj.h>

#include <nlohmann/json.hpp>

#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "base/outside_text.h"

namespace orva {

namespace {

// The settings file is small; anything beyond this is not a settings file.
constexpr DWORD kMaxSettingsBytes = 4u * 1024u * 1024u;

bool ReadSmallFile(const std::wstring& path, std::string& content) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size = {};
    // The size limit also keeps the later cast to DWORD in range.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxSettingsBytes) return false;
    content.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile and returns true with empty content, which then fails to parse.
    if (!content.empty() && !::ReadFile(file.get(), &content[0], static_cast<DWORD>(content.size()), &read, nullptr)) {
        return false;
    }
    // Trims content to the bytes actually read when the read came up short.
    content.resize(read);
    return true;
}

}  // namespace

std::wstring HubSettingsPath() {
    wchar_t appData[MAX_PATH] = {};
    // On failure the path is empty, which ReadHubSettingsFrom rejects.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return {};
    return PathJoin(PathJoin(PathJoin(appData, L"Orva"), L"Orva Hub"), L"OrvaHubSettings.json");
}

std::optional<std::wstring> ReadHubSettingsFrom(const std::wstring& path, const char* key) {
    std::string content;
    if (path.empty() || !ReadSmallFile(path, content)) return std::nullopt;
    const nlohmann::json document = ParseOutsideJson(content);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const auto found = document.find(key);
    if (found == document.end() || !found->is_string()) return std::nullopt;
    const std::wstring value = Utf8ToWide(found->get_ref<const std::string&>());
    if (value.empty()) return std::nullopt;
    return value;
}

std::optional<std::wstring> ReadHubSettings(const char* key) { return ReadHubSettingsFrom(HubSettingsPath(), key); }

}  // namespace orva
