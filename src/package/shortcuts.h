// Shell links (.lnk) on the common desktop and in the common Start menu, and internet shortcuts
// (.url) on the common desktop. Every function runs on a thread that has initialised COM; every
// failure is logged and ends only the shortcut concerned.
#pragma once

#include <string>

namespace orva {

// Writes destinationFolder\shortcutName.lnk pointing at target, with the working folder, the
// description of GetShortcutDescription and, when given, the AppUserModelID and the toast
// activator class id (text such as "{...}"). Returns the link's full path; empty when the
// destination folder is empty or no link was saved.
std::wstring CreateShortcut(const std::wstring& shortcutName, const std::wstring& target,
                            const std::wstring& destinationFolder, const std::wstring& appUserModelId,
                            const std::wstring& activatorId, const std::wstring& workingFolder);

// The link on the common desktop; its full path, empty when no link was made.
std::wstring CreateDesktopShortcut(const std::wstring& workingFolder, const std::wstring& shortcutName,
                                   const std::wstring& target);

// The link in the common programs folder (in subFolder of it when one is given, created with its
// parents). It is built in the temporary folder first and then copied into place. True when the
// link lies in place afterwards.
bool CreateStartMenuShortcut(const std::wstring& workingFolder, const std::wstring& shortcutName,
                             const std::wstring& target, const std::wstring& subFolder,
                             const std::wstring& appUserModelId, const std::wstring& activatorId);

// shortcutName.url on the common desktop with the URL (protocol guessed), the icon file and icon
// index 0. True when the URL was accepted (a failed save is logged only).
bool CreateUrlShortcut(const std::wstring& shortcutName, const std::wstring& url, const std::wstring& iconFile);

// The common desktop and common programs folders; empty when the shell cannot name them.
std::wstring CommonDesktopFolder();
std::wstring CommonProgramsFolder();

}  // namespace orva
