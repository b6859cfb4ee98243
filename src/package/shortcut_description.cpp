/*
 * Maps a shortcut's name to the string resource describing its product by scanning a fixed table
 * in order, and loads that text in the UI language; names without a row get id 0 and empty text.
 */
#include "package/shortcut_description.h"

#include "base/ui_strings.h"
#include "res/string_ids.h"

namespace orva {

namespace {

struct DescriptionRow {
    const wchar_t* productName;
    unsigned int stringId;
    bool prefix;  // the shortcut name only has to begin with the product name
};

// The suite's product display names, in the order they are tried.
constexpr DescriptionRow kDescriptionTable[] = {
    {L"Orva Burn", IDS_DESCRIPTION_BURN, false},
    {L"Orva Video Editor", IDS_DESCRIPTION_VIDEO_EDITOR, false},
    {L"Orva Video", IDS_DESCRIPTION_VIDEO, true},
    {L"Orva Editor", IDS_DESCRIPTION_EDITOR, false},
    {L"Orva Player", IDS_DESCRIPTION_PLAYER, false},
    {L"Orva Music Studio", IDS_DESCRIPTION_MUSIC_STUDIO, false},
    {L"Orva Movie Maker", IDS_DESCRIPTION_MOVIE_MAKER, false},
    {L"Orva Disc Copy", IDS_DESCRIPTION_DISC_COPY, false},
    {L"Orva Audio Converter", IDS_DESCRIPTION_AUDIO_CONVERTER, false},
    {L"Orva Hub", IDS_DESCRIPTION_HUB, false},
    {L"Orva Photo Tags", IDS_DESCRIPTION_PHOTO_TAGS, true},
    {L"Orva Slideshow Maker", IDS_DESCRIPTION_SLIDESHOW_MAKER, false},
    {L"Orva Screen Recorder", IDS_DESCRIPTION_SCREEN_RECORDER, false},
    {L"Orva Backup", IDS_DESCRIPTION_BACKUP, false},
    {L"Orva Quartz Cast", IDS_DESCRIPTION_QUARTZ_CAST, false},
    {L"Orva Cover Designer", IDS_DESCRIPTION_COVER_DESIGNER, false},
    {L"Orva Score", IDS_DESCRIPTION_SCORE, false},
    {L"Orva Cloud Sync", IDS_DESCRIPTION_CLOUD_SYNC, false},
};

bool Matches(const DescriptionRow& row, const std::wstring& name) {
    // compare covers at most the name's length, so a name shorter than the product name never
    // matches, e.g. "Orva" against the "Orva Video" row.
    if (row.prefix) return name.compare(0, std::wstring(row.productName).size(), row.productName) == 0;
    return name == row.productName;
}

}  // namespace

unsigned int ShortcutDescriptionId(const std::wstring& shortcutName) {
    // Order decides overlaps: the exact "Orva Video Editor" row comes before the "Orva Video"
    // prefix row, so that name gets the video-editor text, while "Orva Video Pro" and also "Orva
    // Video Editor 2" fall to the "Orva Video" row.
    for (const DescriptionRow& row : kDescriptionTable) {
        if (Matches(row, shortcutName)) return row.stringId;
    }
    return 0;
}

std::wstring GetShortcutDescription(const std::wstring& shortcutName) {
    const unsigned int id = ShortcutDescriptionId(shortcutName);
    // Id 0 means no row matched, so no resource is loaded.
    return id == 0 ? std::wstring() : LoadResourceText(id);
}

}  // namespace orva
