// The hub keeps its own copy of the installation folder in its settings file
// (%ProgramData%\Orva\Orva Hub\Settings.json, "installPath"); the completed page of an
// installation points it at the folder this run chose.
#pragma once

#include <string>

namespace orva {

// %ProgramData%\Orva\Orva Hub\Settings.json.
std::wstring HubSharedSettingsPath();

// The document with its string member "installPath" set to the folder (UTF-8), indented by four
// spaces; empty text when the document is not a JSON object or holds no such string member.
std::string WithHubInstallPath(const std::string& document, const std::wstring& folder);

// Rewrites the file as above; the file is replaced whole (written beside it, then moved over it),
// so that a failed write leaves the old settings in place. False when nothing was written.
bool RewriteHubInstallPath(const std::wstring& settingsFile, const std::wstring& folder);

}  // namespace orva
