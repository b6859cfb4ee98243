// The settings area of the install welcome page, below the licence box: the install folder with
// its free space and the folder button, a suite's "Installation Settings" with its hint, and the
// check boxes of the user's choices. The window grows to make room for it when it opens and
// shrinks back when it closes. The flow decides what the area shows; this lays it out and paints.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"

namespace orva {

struct MainWindowControls;

// What the flow gives the area to show when it opens or is refreshed.
struct SettingsAreaContent {
    std::wstring folder;
    // The free-space line of the folder's drive, red when `freeSpaceLow`.
    std::wstring freeSpaceText;
    bool freeSpaceLow = false;
    // A refreshed area shows the free-space line only for a folder that may be written.
    bool folderWritable = true;
};

class CSettingsArea {
public:
    void Attach(HWND window, MainWindowControls* controls) {
        window_ = window;
        controls_ = controls;
    }
    // A suite's "Installation Settings" button and its hint are part of the area.
    void OfferSuiteSettings(bool offered) { suiteSettings_ = offered; }
    bool expanded() const { return expanded_; }

    // Opens (expand) or closes the area; asked to stay as it is, it sets its texts again (a
    // language change) and refreshes the free-space line. `content` counts only when expanding.
    void Toggle(bool expand, const SettingsAreaContent& content);
    // The folder the user chose, and its drive's free space.
    void ShowFolder(const SettingsAreaContent& content);
    void ShowControls(bool show);
    // Places the licence box, the folder row, the suite's button and the check boxes.
    void LayOut();

    // Background, separator and the frame of the folder row (the last two on the install welcome
    // page only).
    void PaintBackground(HDC dc, bool installWelcome);
    // WM_CTLCOLORSTATIC of the window's statics: null when the control keeps its default.
    HBRUSH ColourStatic(HDC dc, HWND control);

private:
    void ShowFreeSpace(const SettingsAreaContent& content);

    HWND window_ = nullptr;
    MainWindowControls* controls_ = nullptr;
    bool suiteSettings_ = false;
    bool expanded_ = false;
    // The free-space line was last drawn red: less than 3 GiB are free on the folder's drive.
    bool freeSpaceLow_ = false;
    // The height the area added to the window, and the part of it that a short screen took back.
    int addedHeight_ = 0;
    int shortScreenHeight_ = 0;
    // Desktop shortcuts for all applications (1086) are not offered: the box stays hidden.
    bool desktopShortcutsOffered_ = false;
    UniqueGdiObject pageBrush_;
    UniqueGdiObject fieldBrush_;
};

}  // namespace orva
