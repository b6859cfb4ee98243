#include "package/shortcut_description.h"

#include "base/ui_strings.h"

namespace orva {

namespace {

struct DescriptionRow {
    const wchar_t* productName;
    unsigned int stringId;
    bool prefix;  // the shortcut name only has to begin with the product name
};

// The suite's product display names, in the order they are tried.
constexpr DescriptionRow kDescriptionTable[] = {
    {L"Orva Burn", 335, false},
    {L"Orva Video Editor", 329, false},
    {L"Orva Video", 331, true},
    {L"Orva Editor", 333, false},
    {L"Orva Player", 332, false},
    {L"Orva Music Studio", 334, false},
    {L"Orva Movie Maker", 330, false},
    {L"Orva Disc Copy", 336, false},
    {L"Orva Audio Converter", 337, false},
    {L"Orva Hub", 338, false},
    {L"Orva Photo Tags", 339, true},
    {L"Orva Slideshow Maker", 340, false},
    {L"Orva Screen Recorder", 341, false},
    {L"Orva Backup", 342, false},
    {L"Orva Quartz Cast", 343, false},
    {L"Orva Cover Designer", 344, false},
    {L"Orva Score", 378, false},
    {L"Orva Cloud Sync", 379, false},
};

bool Matches(const DescriptionRow& row, const std::wstring& name) {
    if (row.prefix) return name.compare(0, std::wstring(row.productName).size(), row.productName) == 0;
    return name == row.productName;
}

}  // namespace

unsigned int ShortcutDescriptionId(const std::wstring& shortcutName) {
    for (const DescriptionRow& row : kDescriptionTable) {
        if (Matches(row, shortcutName)) return row.stringId;
    }
    return 0;
}

std::wstring GetShortcutDescription(const std::wstring& shortcutName) {
    const unsigned int id = ShortcutDescriptionId(shortcutName);
    return id == 0 ? std::wstring() : LoadResourceText(id);
}

}  // namespace orva
