/*
 * Turns a zip item's shortcut keys into the install action's shortcut fields. ApplyShortcutKeys
 * reads the flags and start-menu values, builds the name-to-target table only when some shortcut
 * is wanted, then collects the URL shortcuts. Numbered keys are read through NumberedValues.
 */
#include "config/unzip_shortcuts.h"

#include "base/number_text.h"
#include "config/item_values.h"

namespace orva {

namespace {

// Empty pieces are kept: "a,,b," gives "a", "", "b", "".
std::vector<std::wstring> SplitAtCommas(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// The values of key, key1, key2, ... up to the first absent one.
std::vector<std::wstring> NumberedValues(const ItemMap& item, const std::wstring& key) {
    std::vector<std::wstring> values;
    for (int number = 0;; ++number) {
        // Numbering stops at the first gap: with "key", "key1" and "key3" only the first two are
        // read, and without "key" nothing is read.
        const auto found = item.find(number == 0 ? key : key + NumberText(number));
        if (found == item.end()) return values;
        values.push_back(found->second);
    }
}

void BuildShortcutTable(const ItemMap& item, InstallData& data) {
    for (const std::wstring& value : NumberedValues(item, L"shortcutnameandpath")) {
        const size_t comma = value.find(L',');
        const std::wstring name = comma == std::wstring::npos ? value : value.substr(0, comma);
        // The text after the first comma is the target. A value without a comma names the shortcut
        // and points it at checkVersionFile; a later value with the same name replaces the earlier
        // target.
        const std::wstring target = comma == std::wstring::npos ? data.checkVersionFile : value.substr(comma + 1);
        // A shortcut needs a name to become a file; ",target" names nothing.
        if (!name.empty()) data.Shortcuts[name] = target;
    }
    if (data.Shortcuts.empty()) {
        // When no value gave a usable name, one shortcut to checkVersionFile is made under the
        // display name, or under the uninstall id when that is empty.
        const std::wstring name = data.DisplayName.empty() ? data.uninstallId : data.DisplayName;
        if (!name.empty()) data.Shortcuts[name] = data.checkVersionFile;
    }
}

}  // namespace

void ApplyShortcutKeys(const ItemMap& item, bool desktopShortcutsForAll, Action& install) {
    InstallData& data = install.install_data;

    const auto shortcut = item.find(L"shortcut");
    // "yes" is found anywhere in the value, letter case counting, so "yes,desktop" sets the flag
    // and its comma-split pieces become the options.
    data.DesktopShortcut = shortcut != item.end() && shortcut->second.find(L"yes") != std::wstring::npos;
    if (data.DesktopShortcut && shortcut->second.find(L',') != std::wstring::npos) {
        data.ShortcutOptions = SplitAtCommas(shortcut->second);
    }

    data.HasUrlShortcut = HasKey(item, L"urlshortcutnameandpath");

    data.StartMenuShortcut = IsYes(item, L"startmenu");
    if (data.StartMenuShortcut) {
        data.StartMenuFolder = ItemValue(item, L"startmenufolder");
        data.AppUserModelId = ItemValue(item, L"appusermid");
        data.ActivatorId = ItemValue(item, L"activatorid");
    }

    if (!install.NoShortcut && (desktopShortcutsForAll || data.DesktopShortcut || data.StartMenuShortcut)) {
        BuildShortcutTable(item, data);
    }

    if (data.HasUrlShortcut) {
        for (const std::wstring& value : NumberedValues(item, L"urlshortcutnameandpath")) {
            if (!value.empty()) data.UrlShortcuts.push_back(value);
        }
    }
}

}  // namespace orva
