// Reading shortcuts back as the shell sees them: shell links (".lnk") through IShellLinkW and
// its property store, internet shortcuts (".url") through their INI form. COM must be
// initialised on the calling thread.
#pragma once

#include <windows.h>

#include <string>

namespace orva::test {

struct ShellLinkContents {
    bool loaded = false;
    std::wstring target;
    std::wstring arguments;
    std::wstring workingFolder;
    std::wstring description;
    bool appUserModelIdReadable = false;  // the property store gave the AppUserModelID back as text
    std::wstring appUserModelId;
    bool activatorReadable = false;  // ... and the toast activator as a class id
    CLSID activator = {};
};

ShellLinkContents ReadShellLink(const std::wstring& path);

// A value of the "InternetShortcut" section of a ".url" file ("URL", "IconFile", "IconIndex"),
// or "<missing>".
std::wstring InternetShortcutValue(const std::wstring& path, const wchar_t* key);

}  // namespace orva::test
