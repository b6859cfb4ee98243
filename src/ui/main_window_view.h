// What the main window shows: its pages, the licence view, the controls and fonts, and the
// welcome page's settings area below the licence box. The flow decides what is shown; this is
// where it is shown.
#pragma once

#include "ui/eula_view.h"
#include "ui/header_art.h"
#include "ui/main_pages.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_look.h"
#include "ui/settings_area.h"

namespace orva {

struct MainWindowView {
    MainPages pages;
    CEulaView eulaView;
    MainWindowControls controls;
    MainWindowFonts fonts;
    CSettingsArea settings;
    HeaderBanner banner;
};

}  // namespace orva
