/*
 * Creates a zip package's desktop, Start-menu and internet shortcuts and returns the paths of the
 * links made. FindInTopItems resolves each target or icon, given relative to the package, against
 * the top-level items in order, so the first item that holds the file wins. IsPlainName checks
 * names and the Start-menu folder before anything is written. A failed name check skips only that
 * entry, while a failed folder check skips all regular shortcuts but not internet shortcuts.
 */
#include "package/zip_shortcuts.h"

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/outside_text.h"
#include "package/shortcuts.h"
#include "base/text_utils.h"

namespace orva {

namespace {

struct PackageFile {
    std::wstring itemFolder;  // the top-level item that holds the file
    std::wstring path;        // the file's full path; empty when no item holds it
};

// The first top-level item under which the relative path names an existing file.
PackageFile FindInTopItems(const std::wstring& targetFolder, const std::vector<std::wstring>& topItems,
                           const std::wstring& relative) {
    for (const std::wstring& item : topItems) {
        std::wstring itemFolder = PathJoin(targetFolder, item);
        const std::wstring path = PathJoin(itemFolder, relative);
        if (!FileExists(path)) continue;
        // The item folder is returned without a trailing backslash, e.g. "C:\P\App" rather than
        // "C:\P\App\".
        if (!itemFolder.empty() && itemFolder.back() == L'\\') itemFolder.pop_back();
        return {itemFolder, path};
    }
    // An empty path tells the caller that no item holds the file.
    return {};
}

bool DesktopShortcutWanted(const InstallData& data, size_t index, const InstallerOptions& options) {
    // noDesktopShortcut overrides both the action's flag and desktopShortcutsForAll.
    if (!(data.DesktopShortcut || options.desktopShortcutsForAll) || options.noDesktopShortcut) return false;
    // Indexes past the end of ShortcutOptions default to a desktop link; inside it only the exact
    // text "yes" gives one. For example, options {"yes","no"} give links for indexes 0 and 2 but
    // not 1.
    return index >= data.ShortcutOptions.size() || data.ShortcutOptions[index] == L"yes";
}

// A Start-menu folder may be nested ("Orva\\Tools") but every component must be a plain name.
bool IsStartMenuSubFolder(const std::wstring& folder) {
    // An empty folder places links directly in the programs folder.
    if (folder.empty()) return true;
    size_t start = 0;
    // Example: "Orva\\Tools" yields "Orva" and then "Tools", and the loop exits once start passes
    // the size. "Orva\\" yields "Orva", and then the empty last component ends the loop.
    while (start <= folder.size()) {
        size_t end = folder.find(L'\\', start);
        if (end == std::wstring::npos) end = folder.size();
        const std::wstring component = folder.substr(start, end - start);
        if (component.empty() && end == folder.size()) break;  // a trailing "\\"
        if (!IsPlainName(component)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::vector<std::wstring> CreatePackageShortcuts(const InstallData& data, const std::wstring& targetFolder,
                                                 const std::vector<std::wstring>& topItems,
                                                 const InstallerOptions& options) {
    std::vector<std::wstring> made;
    if (!IsStartMenuSubFolder(data.StartMenuFolder)) {
        LogError(L"unsafe Start menu folder, no shortcuts made: %s", data.StartMenuFolder.c_str());
        return made;
    }
    size_t index = 0;
    for (const auto& shortcut : data.Shortcuts) {
        // The index advances before any skip, so it stays aligned with the entry's position for
        // ShortcutOptions.
        const size_t i = index++;
        if (!IsPlainName(shortcut.first)) {
            LogError(L"unsafe shortcut name, no shortcut made: %s", shortcut.first.c_str());
            continue;
        }
        const PackageFile target = FindInTopItems(targetFolder, topItems, shortcut.second);
        // Targets that no top-level item holds are skipped without a log line.
        if (target.path.empty()) continue;
        if (DesktopShortcutWanted(data, i, options)) {
            const std::wstring link = CreateDesktopShortcut(target.itemFolder, shortcut.first, target.path);
            if (!link.empty()) made.push_back(link);
        }
        if (data.StartMenuShortcut &&
            CreateStartMenuShortcut(target.itemFolder, shortcut.first, target.path, data.StartMenuFolder,
                                    data.AppUserModelId, data.ActivatorId)) {
            // CreateStartMenuShortcut reports only success, so the link's path is rebuilt from the
            // programs folder, the Start-menu folder and the name.
            made.push_back(PathJoin(PathJoin(CommonProgramsFolder(), data.StartMenuFolder), shortcut.first + L".lnk"));
        }
    }
    return made;
}

std::vector<std::wstring> CreatePackageUrlShortcuts(const InstallData& data, const std::wstring& targetFolder,
                                                    const std::vector<std::wstring>& topItems) {
    std::vector<std::wstring> made;
    for (const std::wstring& element : data.UrlShortcuts) {
        std::vector<std::wstring> parts;
        SplitText(element, L",", parts);
        // Elements without both a name and a URL are skipped.
        if (parts.size() < 2) continue;
        if (!IsPlainName(parts[0])) {
            LogError(L"unsafe shortcut name, no shortcut made: %s", parts[0].c_str());
            continue;
        }
        std::wstring icon = parts.size() > 2 ? parts[2] : std::wstring();
        if (!icon.empty()) {
            const PackageFile found = FindInTopItems(targetFolder, topItems, icon);
            // An icon not found in the package is passed on as written.
            if (!found.path.empty()) icon = found.path;
        }
        CreateUrlShortcut(parts[0], parts[1], icon);
        const std::wstring link = PathJoin(CommonDesktopFolder(), parts[0] + L".url");
        // The link is reported only when its file is found on the common desktop after the call.
        if (FileExists(link)) made.push_back(link);
    }
    return made;
}

}  // namespace orva
