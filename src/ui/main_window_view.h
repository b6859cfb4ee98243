// What the main window shows: its pages, the licence view, the controls and fonts, and the
// welcome page's settings area below the licence box. The flow decides what is shown; this is
// where it is shown.
#pragma once

#include "base/unique_handle.h"
#include "ui/eula_view.h"
#include "ui/main_pages.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_look.h"

namespace orva {

// The settings area of the welcome page: open or closed, and what it added to the window.
struct SettingsAreaState {
    bool expanded = false;
    // The free-space line was last drawn red: less than 3 GiB are free on the folder's drive.
    bool freeSpaceLow = false;
    // The height the area added to the window, and the part of it that a short screen took back.
    int addedHeight = 0;
    int shortScreenHeight = 0;
    // Desktop shortcuts for all applications (1086) are not offered: the box stays hidden.
    bool desktopShortcutsOffered = false;
    UniqueGdiObject welcomeFont;
    UniqueGdiObject pageBrush;
    UniqueGdiObject fieldBrush;
};

struct MainWindowView {
    MainPages pages;
    CEulaView eulaView;
    MainWindowControls controls;
    MainWindowFonts fonts;
    SettingsAreaState settings;
};

}  // namespace orva
