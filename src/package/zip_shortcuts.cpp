#include "package/zip_shortcuts.h"

#include "base/installer_options.h"
#include "base/file_utils.h"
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
        if (!itemFolder.empty() && itemFolder.back() == L'\\') itemFolder.pop_back();
        return {itemFolder, path};
    }
    return {};
}

bool DesktopShortcutWanted(const InstallData& data, size_t index, const InstallerOptions& options) {
    if (!(data.DesktopShortcut || options.desktopShortcutsForAll) || options.noDesktopShortcut) return false;
    return index >= data.ShortcutOptions.size() || data.ShortcutOptions[index] == L"yes";
}

}  // namespace

void CreatePackageShortcuts(const InstallData& data, const std::wstring& targetFolder,
                            const std::vector<std::wstring>& topItems, const InstallerOptions& options) {
    size_t index = 0;
    for (const auto& shortcut : data.Shortcuts) {
        const size_t i = index++;
        const PackageFile target = FindInTopItems(targetFolder, topItems, shortcut.second);
        if (target.path.empty()) continue;
        if (DesktopShortcutWanted(data, i, options)) CreateDesktopShortcut(target.itemFolder, shortcut.first, target.path);
        if (data.StartMenuShortcut) {
            CreateStartMenuShortcut(target.itemFolder, shortcut.first, target.path, data.StartMenuFolder,
                                    data.AppUserModelId, data.ActivatorId);
        }
    }
}

void CreatePackageUrlShortcuts(const InstallData& data, const std::wstring& targetFolder,
                               const std::vector<std::wstring>& topItems) {
    for (const std::wstring& element : data.UrlShortcuts) {
        std::vector<std::wstring> parts;
        SplitText(element, L",", parts);
        if (parts.size() < 2) continue;
        std::wstring icon = parts.size() > 2 ? parts[2] : std::wstring();
        if (!icon.empty()) {
            const PackageFile found = FindInTopItems(targetFolder, topItems, icon);
            if (!found.path.empty()) icon = found.path;
        }
        CreateUrlShortcut(parts[0], parts[1], icon);
    }
}

}  // namespace orva
