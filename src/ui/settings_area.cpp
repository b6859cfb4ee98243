/*
 * Lays out and paints the settings area of the main window. When the area opens, Toggle grows the
 * window by a number of rows, sets the texts, shows the controls and calls LayOut. When it closes,
 * Toggle shrinks the window by the height it recorded, less what a short screen already took.
 * LayOut positions everything from the install button and the licence box, and first cuts the
 * window to a screen that is too short. PaintBackground and ColourStatic paint the page, the
 * separator under the licence view, the folder field's frame and the statics' colours. They share
 * two brushes that are created on first use and kept.
 */
#include "ui/settings_area.h"

#include <algorithm>

#include "base/ui_strings.h"
#include "res/resource.h"
#include "ui/child_rect.h"
#include "ui/custom_main_button.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_look.h"
#include "ui/text_fit.h"

namespace orva {

namespace {

// Colours of the page and its statics.
constexpr COLORREF kFieldBackground = 0xFFFFFF;
constexpr COLORREF kFieldFrame = 0xBBBBBB;
constexpr COLORREF kSeparator = 0xC9C9C9;

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// Moves and sizes a child by id, leaving z-order and activation unchanged.
void Place(HWND dialog, int id, int x, int y, int width, int height) {
    ::SetWindowPos(::GetDlgItem(dialog, id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Show(HWND dialog, int id, bool show) {
    // A child the dialog does not have is skipped.
    if (HWND control = ::GetDlgItem(dialog, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// The single-line width of the control's text in its font.
int TextWidth(HWND control) {
    // The text is read into 512 characters, so only up to the first 511 are measured.
    wchar_t text[512] = {};
    const int length = ::GetWindowTextW(control, text, 512);
    HDC dc = ::GetDC(control);
    // Without a device context the width counts as 0.
    if (dc == nullptr) return 0;
    // Measures in the control's own font from WM_GETFONT, and puts the old font back before the DC
    // is released.
    HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, length, &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return size.cx;
}

}  // namespace

void CSettingsArea::ShowControls(bool show) {
    for (int id : {IDC_INSTALL_TO, IDC_INSTALL_FOLDER, IDC_BROWSE_FOLDER, IDC_FREE_SPACE_TEXT, IDC_STATISTICS_OPT_IN,
                   IDC_LEARN_MORE, IDC_FILE_ASSOCIATION}) {
        Show(window_, id, show);
    }
    // The shortcuts box, and the suite's button and hint, appear only when they are offered, even
    // when show is true.
    Show(window_, IDC_DESKTOP_SHORTCUTS, show && desktopShortcutsOffered_);
    Show(window_, IDC_SETTINGS_BUTTON, show && suiteSettings_);
    Show(window_, IDC_SETTINGS_HINT, show && suiteSettings_);
}

void CSettingsArea::ShowFreeSpace(const SettingsAreaContent& content) {
    // Stored so that ColourStatic chooses the colour on the repaint that the invalidate below
    // requests.
    freeSpaceLow_ = content.freeSpaceLow;
    ::SetDlgItemTextW(window_, IDC_FREE_SPACE_TEXT, content.freeSpaceText.c_str());
    ::InvalidateRect(::GetDlgItem(window_, IDC_FREE_SPACE_TEXT), nullptr, TRUE);
}

void CSettingsArea::ShowFolder(const SettingsAreaContent& content) {
    // Afterwards the folder and the free-space line are both visible and the area counts as open,
    // whatever its state was before.
    Show(window_, IDC_INSTALL_FOLDER, false);
    ::SetDlgItemTextW(window_, IDC_INSTALL_FOLDER, content.folder.c_str());
    Show(window_, IDC_INSTALL_FOLDER, true);
    ShowFreeSpace(content);
    Show(window_, IDC_FREE_SPACE_TEXT, true);
    expanded_ = true;
}

void CSettingsArea::Toggle(bool expand, const SettingsAreaContent& content) {
    if (!expand) {
        // Closing hides these first, even when the area is already closed.
        for (int id : {IDC_LEARN_MORE, IDC_STATISTICS_OPT_IN, IDC_BROWSE_FOLDER, IDC_FREE_SPACE_TEXT,
                       IDC_FILE_ASSOCIATION, IDC_DESKTOP_SHORTCUTS}) {
            Show(window_, id, false);
        }
    }
    // When the area is already in the requested state, the window is not resized; only the texts
    // are set again and the free-space line is refreshed.
    if (expand == expanded_) {
        ::SetDlgItemTextW(window_, IDC_INSTALL_TO, TableText(IDS_INSTALL_TO).c_str());
        if (expand) {
            // Shown again (a language change): the area's texts in the new language, and the
            // Customize button stays where the open area keeps it, hidden.
            Show(window_, IDC_CUSTOMIZE_BUTTON, false);
            if (suiteSettings_) {
                ::SetDlgItemTextW(window_, IDC_SETTINGS_BUTTON, LoadResourceText(IDS_INSTALLATION_SETTINGS).c_str());
                ::SetDlgItemTextW(window_, IDC_SETTINGS_HINT, TableText(IDS_INSTALLATION_SETTINGS_HINT).c_str());
                LayOut();  // the widths follow the new texts
            }
        }
        // The line is shown again only for an open area whose folder may be written; otherwise it
        // stays hidden.
        Show(window_, IDC_FREE_SPACE_TEXT, false);
        if (expand && content.folderWritable) {
            ShowFreeSpace(content);
            Show(window_, IDC_FREE_SPACE_TEXT, true);
        }
        return;
    }

    RECT window = {};
    ::GetWindowRect(window_, &window);
    RECT client = {};
    ::GetClientRect(window_, &client);
    RECT customize = ChildRect(window_, IDC_CUSTOMIZE_BUTTON);
    // client was read before the resize, so callers pass the client bottom the window will have.
    // The button keeps its size and sits 12 pixels from the right edge and 5 above that bottom.
    const auto placeCustomize = [&](int clientHeight) {
        Place(window_, IDC_CUSTOMIZE_BUTTON, client.right - 12 - Width(customize), clientHeight - 5 - Height(customize),
              Width(customize), Height(customize));
        Show(window_, IDC_CUSTOMIZE_BUTTON, false);
    };

    if (expand) {
        // Example: a licence box 20 high gives row 22. With shortcuts offered and a suite, added =
        // 22 + 132 = 154; with neither, it is 88.
        const int row = static_cast<int>(1.1 * Height(ChildRect(window_, IDC_EULA_ACCEPT)));
        const int added = (desktopShortcutsOffered_ ? row : 0) + (suiteSettings_ ? 6 * row : 4 * row);
        ::SetWindowPos(window_, nullptr, 0, 0, Width(window), Height(window) + added,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        addedHeight_ = added;
        // Reset before LayOut below, which adds whatever a short screen cuts from this opening.
        shortScreenHeight_ = 0;
        placeCustomize(client.bottom + added);
        ::SetDlgItemTextW(window_, IDC_INSTALL_TO, TableText(IDS_INSTALL_TO).c_str());
        ::SetDlgItemTextW(window_, IDC_BROWSE_FOLDER, L"...");
        ::SetDlgItemTextW(window_, IDC_INSTALL_FOLDER, content.folder.c_str());
        if (suiteSettings_) {
            ::SetDlgItemTextW(window_, IDC_SETTINGS_BUTTON, LoadResourceText(IDS_INSTALLATION_SETTINGS).c_str());
            ::SetDlgItemTextW(window_, IDC_SETTINGS_HINT, TableText(IDS_INSTALLATION_SETTINGS_HINT).c_str());
        }
        ShowFreeSpace(content);
        ShowControls(true);
        LayOut();  // once the texts are set: the widths follow them
        expanded_ = true;
        controls_->customize.SetExpanded(true);
    } else {
        // The part a short screen already cut is not removed a second time; with 154 added and 40
        // cut, the window shrinks by 114.
        const int removed = addedHeight_ - shortScreenHeight_;
        ::SetWindowPos(window_, nullptr, 0, 0, Width(window), Height(window) - removed,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        placeCustomize(client.bottom - removed);
        ShowControls(false);
        Show(window_, IDC_SETTINGS_BUTTON, false);
        expanded_ = false;
        addedHeight_ = 0;
        controls_->customize.SetExpanded(false);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
}

void CSettingsArea::LayOut() {
    RECT window = {};
    ::GetWindowRect(window_, &window);
    RECT client = {};
    ::GetClientRect(window_, &client);
    RECT button = ChildRect(window_, IDC_INSTALL_BUTTON);
    RECT accept = ChildRect(window_, IDC_EULA_ACCEPT);

    // A screen too short for the window: the window is cut to the screen, and the main button
    // and the licence box move up into the room between them.
    const int screen = ::GetSystemMetrics(SM_CYFULLSCREEN);
    // Acts only when the screen height is known and is below the window's height.
    if (screen > 0 && screen < Height(window)) {
        const int excess = Height(window) - screen;
        // Example: window 800, screen 700, so excess is 100 and half is 50. With 30 pixels between
        // the button and the licence box, the limit is 20, so up is 20: the button moves up 20 and
        // the licence box 40. A negative room gives 0.
        const int up = std::max(0, std::min<int>(accept.top - button.bottom - 10, excess / 2));
        ::SetWindowPos(window_, nullptr, 0, 0, Width(window), screen, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::OffsetRect(&button, 0, -up);
        ::OffsetRect(&accept, 0, -2 * up);
        Place(window_, IDC_INSTALL_BUTTON, button.left, button.top, Width(button), Height(button));
        // Adds to what earlier calls recorded, so that closing can subtract the whole cut. An
        // opening Toggle sets this to 0 before its LayOut.
        shortScreenHeight_ += 2 * up;
        ::GetClientRect(window_, &client);
    }
    // The licence box is as wide as its caption, so that its frame hugs the caption.
    Place(window_, IDC_EULA_ACCEPT, accept.left, accept.top, controls_->eulaAccept.TotalWidth() + 6, Height(accept));

    // The folder row: "Install to:", the folder, "..." and the free-space line.
    const int row = client.right / 35;
    const int boxHeight = Height(accept);
    const int left = accept.left;
    const int top = accept.bottom + 5;
    const int labelWidth = TextWidth(::GetDlgItem(window_, IDC_INSTALL_TO)) + 10;
    // The folder field is as wide as the install button.
    const int fieldWidth = Width(button);
    Place(window_, IDC_INSTALL_TO, left, top, labelWidth, row);
    Place(window_, IDC_INSTALL_FOLDER, left + labelWidth, top, fieldWidth, row);
    // Example: left 20, label 80, field 300 gives browseX 24 + 80 + 300 = 404. With row 20, the
    // "..." button is 22 square and the free-space line starts at 436.
    const int browseX = static_cast<int>(1.2 * left) + labelWidth + fieldWidth;
    Place(window_, IDC_BROWSE_FOLDER, browseX, top - 1, row + 2, row + 2);
    const int freeX = browseX + row + 12;
    // Clamped at 0 when the line would start past 10 pixels from the right edge.
    const int freeWidth = std::max<int>(0, client.right - 10 - freeX);
    Place(window_, IDC_FREE_SPACE_TEXT, freeX, top, freeWidth, row + 2);
    // The free-space line takes the lines its language needs there; the rows below start under it.
    SIZE freeNeeds = {};
    int freeHeight = row + 2;
    // A reported needed height replaces row + 2 only when it is taller.
    if (NeededControlExtent(::GetDlgItem(window_, IDC_FREE_SPACE_TEXT), &freeNeeds)) {
        freeHeight = std::max<int>(freeHeight, freeNeeds.cy);
    }
    Place(window_, IDC_FREE_SPACE_TEXT, freeX, top, freeWidth, freeHeight);
    // The row ends at whichever of the folder field and the free-space line reaches lower.
    const int folderRowBottom = std::max(top + row, top + freeHeight);

    // A suite's hint and "Installation Settings" below the folder row.
    int below = folderRowBottom + 5;
    if (suiteSettings_) {
        Place(window_, IDC_SETTINGS_HINT, left, below, TextWidth(::GetDlgItem(window_, IDC_SETTINGS_HINT)) + 8, boxHeight);
        below += boxHeight + 5;
        Place(window_, IDC_SETTINGS_BUTTON, left, below,
              TextWidth(::GetDlgItem(window_, IDC_SETTINGS_BUTTON)) + 24, boxHeight + 4);
    }

    // The check boxes, one row each; "Learn more..." beside the statistics opt-in.
    int y = accept.top + (suiteSettings_ ? 4 * boxHeight + 15 + 5 : static_cast<int>(2.1 * boxHeight) + 5);
    y = std::max(y, (suiteSettings_ ? below + boxHeight + 4 : folderRowBottom) + 5);
    Place(window_, IDC_FILE_ASSOCIATION, left, y, controls_->fileAssociation.TotalWidth() + 8, boxHeight);
    y += boxHeight;
    if (desktopShortcutsOffered_) {
        Place(window_, IDC_DESKTOP_SHORTCUTS, left, y, controls_->desktopShortcuts.TotalWidth() + 8, boxHeight);
        y += boxHeight;
    }
    const int optInWidth = controls_->statisticsOptIn.TotalWidth() + 8;
    Place(window_, IDC_STATISTICS_OPT_IN, left, y, optInWidth, boxHeight);
    // "Learn more..." starts 1 pixel right of the opt-in box.
    Place(window_, IDC_LEARN_MORE, left + optInWidth + 1, y, controls_->learnMore.TextWidth() + 12, boxHeight);

    // The language choice sits right above the licence view, at the window's right edge.
    RECT combo = ChildRect(window_, IDC_LANGUAGE_COMBO);
    RECT view = ChildRect(window_, IDC_EULA_FRAME);
    // The combo keeps its size, its right edge at the client's right and its bottom 1 pixel above
    // the licence view.
    Place(window_, IDC_LANGUAGE_COMBO, client.right - Width(combo), view.top - 1 - Height(combo), Width(combo),
          Height(combo));
    ::InvalidateRect(window_, nullptr, TRUE);
}

// ---- painting ----------------------------------------------------------------------------------

void CSettingsArea::PaintBackground(HDC dc, bool installWelcome) {
    // Created on first paint and kept, and shared with ColourStatic.
    if (!pageBrush_) pageBrush_.reset(::CreateSolidBrush(kPageBackground));
    RECT client = {};
    ::GetClientRect(window_, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(pageBrush_.get()));
    if (!installWelcome) return;

    const RECT view = ChildRect(window_, IDC_EULA_FRAME);
    // A grey line at the view's bottom, then a white line right below it.
    UniqueGdiObject separator(::CreatePen(PS_SOLID, 1, kSeparator));
    UniqueGdiObject white(::CreatePen(PS_SOLID, 1, kFieldBackground));
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, separator.get());
    ::MoveToEx(dc, 0, view.bottom, nullptr);
    ::LineTo(dc, client.right, view.bottom);
    ::SelectObject(dc, white.get());
    ::MoveToEx(dc, 0, view.bottom + 1, nullptr);
    ::LineTo(dc, client.right, view.bottom + 1);

    HWND browse = ::GetDlgItem(window_, IDC_BROWSE_FOLDER);
    // The frame is drawn only while the area is open and the folder button is visible.
    if (expanded_ && ::IsWindowVisible(browse)) {
        UniqueGdiObject frame(::CreatePen(PS_SOLID, 1, kFieldFrame));
        ::SelectObject(dc, frame.get());
        ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
        RECT field = ChildRect(window_, IDC_INSTALL_FOLDER);
        // The frame uses LayOut's row height rather than the field's window height, and reaches 4
        // pixels left of the field.
        field.bottom = field.top + client.right / 35;
        ::Rectangle(dc, field.left - 4, field.top - 1, field.right + 1, field.bottom + 1);
    }
    ::RestoreDC(dc, saved);
}

HBRUSH CSettingsArea::ColourStatic(HDC dc, HWND control) {
    const int id = ::GetDlgCtrlID(control);
    const StaticColours colours = StaticColoursFor(id, freeSpaceLow_);
    // Returning null lets the dialog colour this static in the usual way.
    if (colours.paint == StaticPaint::Default) return nullptr;
    ::SetTextColor(dc, colours.text);
    // These statics draw text over whatever lies beneath them, through a hollow brush.
    if (colours.paint == StaticPaint::Slide) {
        ::SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    // Solid brushes of the page (and the white folder field) rather than hollow ones: a static
    // whose text changes is then drawn afresh instead of over its old text.
    if (!pageBrush_) pageBrush_.reset(::CreateSolidBrush(kPageBackground));
    if (!fieldBrush_) fieldBrush_.reset(::CreateSolidBrush(kFieldBackground));
    const bool field = id == IDC_INSTALL_FOLDER;
    ::SetBkColor(dc, field ? kFieldBackground : kPageBackground);
    return static_cast<HBRUSH>(field ? fieldBrush_.get() : pageBrush_.get());
}

}  // namespace orva
