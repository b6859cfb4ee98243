// The hub application's settings file, from which two service addresses may be taken.
#pragma once

#include <optional>
#include <string>

namespace orva {

inline constexpr char kHubAccountServerKey[] = "accountServer";
inline constexpr char kHubVersionServerKey[] = "versionServer";

// "OrvaHubSettings.json" in "Orva\Orva Hub" under the user's application-data folder.
std::wstring HubSettingsPath();

// The string value of `key` ("accountServer" or "versionServer") in the hub settings file;
// nothing when the file is missing or unreadable, is not a JSON object, lacks the key, or holds
// something other than a non-empty string there.
std::optional<std::wstring> ReadHubSettings(const char* key);
std::optional<std::wstring> ReadHubSettingsFrom(const std::wstring& path, const char* key);

}  // namespace orva
