/*
 * Switches the main window between its pages and places their controls. Each Show method follows
 * the same order: EnterPage records the page and its layout kind, ShowOnly leaves the page's
 * controls visible, the texts are set, and ApplyLayout places the controls for state_.layout using
 * the pure layout functions. Attach must run first. It keeps the window, the custom controls and
 * the listener, and it records the controls' sizes as created. Later layouts start from those
 * sizes, so a control that grew for a long text can shrink again. Welcome layouts are placed by
 * the Show methods themselves, not by ApplyLayout.
 */
#include "ui/main_pages.h"

#include <algorithm>

#include "res/resource.h"
#include "base/ui_strings.h"
#include "ui/child_rect.h"
#include "ui/main_page_layouts.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_look.h"
#include "ui/segoe_font.h"
#include "ui/text_fit.h"

namespace orva {

namespace {

// Every control that belongs to some page; the window's frame controls (close, minimise,
// language) are not in the list and stay as they are.
constexpr int kPageControls[] = {
    IDC_PAGE_TITLE,       IDC_MAIN_TEXT,         IDC_EULA_CAPTION,      IDC_INSTALL_TO,
    IDC_INSTALL_FOLDER,   IDC_BROWSE_FOLDER,     IDC_EULA_ACCEPT,       IDC_STATISTICS_OPT_IN,
    IDC_FILE_ASSOCIATION, IDC_DESKTOP_SHORTCUTS, IDC_STEP_TEXT,         IDC_PROGRESS_BAR,
    IDC_PERCENT_TEXT,     IDC_COUNTDOWN_TEXT,    IDC_FREE_SPACE_TEXT,   IDC_INSTALL_BUTTON,
    IDC_FINISH_BUTTON,    IDC_EULA_VIEW,         IDC_LEARN_MORE,        IDC_CUSTOMIZE_BUTTON,
    IDC_SETTINGS_BUTTON,  IDC_SETTINGS_HINT,     IDC_BENCHMARK_LINK,
};

// The main button's top on the uninstall welcome page, as a share of the client height.
constexpr double kUninstallButtonTop = 0.7;

// Takes the rect by value and returns the moved copy, so a layout's rect stays unchanged for later
// comparisons.
RECT Offset(RECT rect, int dx, int dy) {
    ::OffsetRect(&rect, dx, dy);
    return rect;
}

}  // namespace

// Reads the sizes before any Place or PlaceGrown has changed them; these become the minimum and
// starting sizes of every later layout.
void MainPages::Attach(HWND window, MainWindowControls* controls, PageListener* listener) {
    window_ = window;
    controls_ = controls;
    listener_ = listener;
    // Kept because a hidden countdown line is laid out with height 0, and the real height must be
    // restored when it shows.
    const RECT countdown = ChildRect(IDC_COUNTDOWN_TEXT);
    countdownHeight_ = countdown.bottom - countdown.top;
    // The whole rect is kept: the welcome pages move the button back to its corner, and
    // FitMainButton centres it on this rect's middle.
    installButtonHome_ = ChildRect(IDC_INSTALL_BUTTON);
    const RECT finish = ChildRect(IDC_FINISH_BUTTON);
    finishButtonHome_ = SIZE{finish.right - finish.left, finish.bottom - finish.top};
    const RECT title = ChildRect(IDC_PAGE_TITLE), text = ChildRect(IDC_MAIN_TEXT);
    titleHeight_ = title.bottom - title.top;
    mainTextHeight_ = text.bottom - text.top;
}

// Returns a zero size when the control is missing or cannot be measured. Callers take a maximum
// with it or compare against it, so the given size stands.
SIZE MainPages::Needed(int id) const {
    SIZE size = {};
    HWND child = ::GetDlgItem(window_, id);
    if (child == nullptr || !NeededControlExtent(child, &size)) return SIZE{};
    return size;
}

// Places the control first so it is measured at the new width, then lowers only the bottom when
// the text needs more. The result is never shorter than rect. The final rect is returned so
// callers can move what follows.
RECT MainPages::PlaceGrown(int id, RECT rect) {
    Place(id, rect);
    const int needed = Needed(id).cy;
    if (needed > rect.bottom - rect.top) {
        rect.bottom = rect.top + needed;
        Place(id, rect);
    }
    return rect;
}

void MainPages::PlaceTextBlock(SIZE client) {
    const TextBlock block = PageTextBlock(client, titleHeight_, mainTextHeight_);
    const RECT title = PlaceGrown(IDC_PAGE_TITLE, block.title);
    // The text moves down by as much as the title grew: a title 20 pixels taller pushes the text
    // 20 pixels lower.
    PlaceGrown(IDC_MAIN_TEXT, Offset(block.text, 0, title.bottom - block.title.bottom));
}

// The button is at least its original size and stays centred on its original middle. For a home of
// 100..200 and a needed width of 140, left = 150 − 70 = 80. The current top is kept because the
// pages set it.
void MainPages::FitMainButton() {
    const RECT& home = installButtonHome_;
    const RECT now = ChildRect(IDC_INSTALL_BUTTON);
    const SIZE needed = Needed(IDC_INSTALL_BUTTON);
    const int width = std::max<int>(home.right - home.left, needed.cx);
    const int height = std::max<int>(home.bottom - home.top, needed.cy);
    const int left = (home.left + home.right) / 2 - width / 2;
    Place(IDC_INSTALL_BUTTON, RECT{left, now.top, left + width, now.top + height});
    ::InvalidateRect(::GetDlgItem(window_, IDC_INSTALL_BUTTON), nullptr, TRUE);
}

// 0 means the page has no default button.
int DefaultButtonOf(PageId page) {
    switch (page) {
        case PageId::InstallWelcome:
        case PageId::UpdateWelcome:
        case PageId::UninstallWelcome:
        case PageId::ErrorOrReport: return IDC_INSTALL_BUTTON;
        case PageId::Completed:
        case PageId::Updated:
        case PageId::UpToDate: return IDC_FINISH_BUTTON;
        case PageId::None:
        case PageId::Progress:
        case PageId::DownloadLink: return 0;
    }
    return 0;
}

// The listener sees the old and the new page before state_ changes.
void MainPages::EnterPage(PageState next) {
    if (listener_ != nullptr) listener_->OnPageChange(state_.page, next.page);
    // The header banner and the success mark are the window's own painting and differ by page:
    // a new page repaints the whole window, not only where its controls changed.
    if (next.page != state_.page) ::InvalidateRect(window_, nullptr, TRUE);
    state_ = next;
    // Enter presses the page's button (also when it is hidden, so a page without one has none),
    // and a screen reader names it the default.
    ::SendMessageW(window_, DM_SETDEFID, static_cast<WPARAM>(DefaultButtonOf(next.page)), 0);
}

void MainPages::Hide(std::initializer_list<int> ids) {
    for (int id : ids) {
        if (HWND control = ::GetDlgItem(window_, id)) ::ShowWindow(control, SW_HIDE);
    }
}

// Hides every page control not named, and shows those named. Ids in visible that are not in
// kPageControls are ignored.
void MainPages::ShowOnly(std::initializer_list<int> visible) {
    for (int id : kPageControls) {
        const bool show = std::find(visible.begin(), visible.end(), id) != visible.end();
        if (HWND control = ::GetDlgItem(window_, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    }
}

void MainPages::SetText(int id, const std::wstring& text) {
    // An empty text leaves the control's current text in place. A page whose PageTexts field is
    // empty keeps the text from before.
    if (!text.empty()) ::SetDlgItemTextW(window_, id, text.c_str());
}

void MainPages::EnableButton(int id) {
    HWND button = ::GetDlgItem(window_, id);
    ::EnableWindow(button, TRUE);
    ::InvalidateRect(button, nullptr, TRUE);
}

void MainPages::ShowLanguageChoice(bool welcomePage) {
    // Shown only on a welcome page when languageChoice_ is set.
    if (HWND combo = ::GetDlgItem(window_, IDC_LANGUAGE_COMBO)) {
        ::ShowWindow(combo, welcomePage && languageChoice_ ? SW_SHOW : SW_HIDE);
    }
}

void MainPages::HideWelcome() {
    // Keeps the current layout kind. Page None has no default button.
    EnterPage({PageId::None, state_.layout});
    Hide({IDC_INSTALL_BUTTON, IDC_CUSTOMIZE_BUTTON, IDC_EULA_FRAME, IDC_EULA_CAPTION, IDC_EULA_ACCEPT, IDC_EULA_VIEW});
}

void MainPages::ShowInstallWelcome(bool show) {
    if (!show) {
        HideWelcome();
        return;
    }
    EnterPage({PageId::InstallWelcome, LayoutState::Welcome});
    ShowLanguageChoice(true);
    ShowOnly({IDC_CUSTOMIZE_BUTTON, IDC_EULA_ACCEPT, IDC_INSTALL_BUTTON, IDC_EULA_VIEW});
    ::SetWindowPos(::GetDlgItem(window_, IDC_INSTALL_BUTTON), nullptr, installButtonHome_.left, installButtonHome_.top,
                   0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The caption is set before FitMainButton, which measures it.
    SetText(IDC_CUSTOMIZE_BUTTON, TableText(IDS_CUSTOMIZE));
    SetText(IDC_INSTALL_BUTTON, TableText(IDS_INSTALL_NOW));
    FitMainButton();
    SetText(IDC_EULA_CAPTION, TableText(IDS_EULA_CAPTION));
    SetText(IDC_EULA_ACCEPT, TableText(IDS_EULA_ACCEPT));
    // The texts of the settings area, which the window shows and lays out.
    SetText(IDC_INSTALL_TO, TableText(IDS_INSTALL_TO));
    SetText(IDC_STATISTICS_OPT_IN, TableText(IDS_STATISTICS_OPT_IN));
    SetText(IDC_LEARN_MORE, TableText(IDS_LEARN_MORE));
    SetText(IDC_FILE_ASSOCIATION, TableText(IDS_FILE_ASSOCIATION));
    SetText(IDC_DESKTOP_SHORTCUTS, TableText(IDS_DESKTOP_SHORTCUTS_FOR_ALL));
}

void MainPages::ShowUpdateWelcome(bool show) {
    if (!show) {
        EnterPage({PageId::None, state_.layout});
        // The update welcome page shows only this button, so only this button is hidden.
        Hide({IDC_INSTALL_BUTTON});
        return;
    }
    EnterPage({PageId::UpdateWelcome, LayoutState::Welcome});
    ShowLanguageChoice(true);
    ShowOnly({IDC_INSTALL_BUTTON});
    ::SetWindowPos(::GetDlgItem(window_, IDC_INSTALL_BUTTON), nullptr, installButtonHome_.left, installButtonHome_.top,
                   0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetText(IDC_INSTALL_BUTTON, TableText(IDS_UPDATE_NOW));
    FitMainButton();
    // No agreement to accept on this page.
    EnableButton(IDC_INSTALL_BUTTON);
}

void MainPages::ShowUninstallWelcome(bool show, const std::wstring& productName) {
    if (!show) {
        HideWelcome();
        return;
    }
    EnterPage({PageId::UninstallWelcome, LayoutState::Welcome});
    ShowLanguageChoice(true);
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
    RECT client = {};
    ::GetClientRect(window_, &client);
    ::SetWindowPos(::GetDlgItem(window_, IDC_INSTALL_BUTTON), nullptr, installButtonHome_.left,
                   static_cast<int>(kUninstallButtonTop * client.bottom), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetText(IDC_INSTALL_BUTTON, LoadResourceText(IDS_UNINSTALL_NOW));
    FitMainButton();
    SetText(IDC_EULA_CAPTION, TableText(IDS_EULA_CAPTION));
    SetText(IDC_EULA_ACCEPT, TableText(IDS_EULA_ACCEPT));
    std::wstring title = LoadResourceText(IDS_UNINSTALL_CAPTION);
    // Puts the product's name into the caption's placeholder.
    ReplaceAll(title, L"[PRODUCTNAME]", productName);
    SetText(IDC_PAGE_TITLE, title);
    SetText(IDC_MAIN_TEXT, LoadResourceText(IDS_UNINSTALL_WIZARD_TEXT));
    // Title and text below the header, as on the other pages.
    AlignTexts(false);
    // Called directly because ApplyLayout does nothing for the Welcome layout.
    PlaceTextBlock({client.right, client.bottom});
}

void MainPages::ShowProgress(const PageTexts& texts, const std::wstring& step) {
    ShowLanguageChoice(false);
    EnterPage({PageId::Progress, LayoutState::Progress});
    AlignTexts(false);
    // The texts first, so that the page never shows the texts of the page before.
    SetText(IDC_PAGE_TITLE, texts.title);
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_STEP_TEXT, step);
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_STEP_TEXT, IDC_PROGRESS_BAR, IDC_PERCENT_TEXT});
    // Runs after the texts are set, so PlaceGrown measures the new texts.
    ApplyLayout();
}

void MainPages::ShowCompleted(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::Completed, LayoutState::Completed});
    AlignTexts(true);
    // The countdown and the benchmark link are page controls left out here, so they are hidden
    // until ShowCountdown or ShowBenchmarkLink shows them.
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_FINISH_BUTTON});
    SetText(IDC_PAGE_TITLE, texts.title);
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_FINISH_BUTTON, texts.button);
    if (HWND button = ::GetDlgItem(window_, IDC_FINISH_BUTTON)) {
        ::SetWindowPos(button, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The keyboard's focus goes with the page (it was on a control that the page hid): to
        // its button, while the window is the one in front, which it never takes from another.
        if (::GetForegroundWindow() == window_) {
            ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
        }
    }
    ApplyLayout();
}

void MainPages::ShowBenchmarkLink(const std::wstring& label, const std::wstring& target) {
    if (controls_ != nullptr) {
        // The link control keeps the label with its tags and the target it opens. ApplyLayout then
        // places the shown link, which may grow the completed page's window.
        controls_->benchmarkLink.SetLabel(label);
        controls_->benchmarkLink.SetTarget(target);
    }
    ::SetDlgItemTextW(window_, IDC_BENCHMARK_LINK, label.c_str());
    if (HWND link = ::GetDlgItem(window_, IDC_BENCHMARK_LINK)) ::ShowWindow(link, SW_SHOW);
    ApplyLayout();
}

void MainPages::ShowError(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::ErrorOrReport, LayoutState::Error});
    AlignTexts(false);
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
    SetText(IDC_PAGE_TITLE, texts.title);
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_INSTALL_BUTTON, texts.button);
    FitMainButton();
    // "Send report" is the page's way on, also after a start without the agreement box
    // ("/accepteula"), which leaves the button disabled.
    EnableButton(IDC_INSTALL_BUTTON);
    ApplyLayout();
}

void MainPages::ShowReportResult(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::ErrorOrReport, LayoutState::ReportResult});
    AlignTexts(false);
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
    // The title is not set, so the error page's title stays.
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_INSTALL_BUTTON, texts.button);
    FitMainButton();
    // The button was disabled while the report was on its way; it closes the window now.
    EnableButton(IDC_INSTALL_BUTTON);
    ::SetFocus(::GetDlgItem(window_, IDC_INSTALL_BUTTON));
    ApplyLayout();
}

void MainPages::ShowUpdated(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::Updated, LayoutState::Updated});
    AlignTexts(true);
    // These pages show only the text and the finish button. The title keeps its text but is
    // hidden.
    ShowOnly({IDC_MAIN_TEXT, IDC_FINISH_BUTTON});
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_FINISH_BUTTON, texts.button);
    ApplyLayout();
}

void MainPages::ShowUpToDate(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::UpToDate, LayoutState::UpToDate});
    AlignTexts(true);
    ShowOnly({IDC_MAIN_TEXT, IDC_FINISH_BUTTON});
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_FINISH_BUTTON, texts.button);
    ApplyLayout();
}

void MainPages::ShowDownloadLink(const std::wstring& text, const std::wstring& target) {
    ShowLanguageChoice(false);
    EnterPage({PageId::DownloadLink, LayoutState::DownloadLink});
    AlignTexts(false);
    ShowOnly({IDC_MAIN_TEXT});
    // The whole text is the link.
    const std::wstring label = L"<a>" + text + L"</a>";
    if (controls_ != nullptr) {
        controls_->mainText.SetLabel(label);
        controls_->mainText.SetTarget(target);
    }
    ::SetDlgItemTextW(window_, IDC_MAIN_TEXT, label.c_str());
    ApplyLayout();
}

void MainPages::AlignTexts(bool centred) {
    // Without the custom controls, the alignment stays as it is.
    if (controls_ == nullptr) return;
    controls_->pageTitle.textFormat = centred ? DT_CENTER : DT_LEFT;
    controls_->mainText.alignment = centred ? 1 : 0;
}

// The height of the control's font, or 0 without the control or a DC. The control's font is
// selected into the DC before measuring and the previous font is restored before the DC is
// released.
int MainPages::LineHeight(int id) const {
    HWND child = ::GetDlgItem(window_, id);
    HDC dc = child != nullptr ? ::GetDC(child) : nullptr;
    if (dc == nullptr) return 0;
    HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, previous);
    ::ReleaseDC(child, dc);
    return metrics.tmHeight;
}

bool MainPages::Shown(int id) const {
    HWND child = ::GetDlgItem(window_, id);
    // Reads the control's own WS_VISIBLE bit. A control counts as shown even while the main window
    // is hidden.
    return child != nullptr && (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
}

RECT MainPages::ChildRect(int id) const { return orva::ChildRect(window_, id); }

void MainPages::Place(int id, const RECT& rect) {
    HWND child = ::GetDlgItem(window_, id);
    const RECT current = ChildRect(id);
    // An unchanged rect, or a missing control, causes no move and no redraw.
    if (child == nullptr || ::EqualRect(&rect, &current) != FALSE) return;
    ::SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Does nothing before Attach. Heights not recorded by Attach are read from the controls' current
// rects.
void MainPages::ApplyLayout() {
    if (window_ == nullptr) return;
    RECT clientRect = {};
    ::GetClientRect(window_, &clientRect);
    const SIZE client = {clientRect.right, clientRect.bottom};
    const auto height = [this](int id) {
        const RECT r = ChildRect(id);
        return static_cast<int>(r.bottom - r.top);
    };
    switch (state_.layout) {
        case LayoutState::Welcome: return;
        case LayoutState::Progress: {
            PlaceTextBlock(client);
            const RECT percent = ChildRect(IDC_PERCENT_TEXT);
            const ProgressLayout layout = ProgressPageLayout(client, height(IDC_PROGRESS_BAR), percent.right - percent.left,
                                                             percent.bottom - percent.top, height(IDC_STEP_TEXT));
            Place(IDC_PROGRESS_BAR, layout.bar);
            Place(IDC_PERCENT_TEXT, layout.percent);
            PlaceGrown(IDC_STEP_TEXT, layout.step);
            return;
        }
        case LayoutState::Completed: ApplyCompletedLayout(); return;
        case LayoutState::Error:
        case LayoutState::ReportResult: PlaceTextBlock(client); return;
        case LayoutState::Updated:
        case LayoutState::UpToDate: {
            RECT text = ChildRect(IDC_MAIN_TEXT);
            // Starts from the original text height so that PlaceGrown remeasures, rather than
            // keeping a height grown earlier.
            text.bottom = text.top + mainTextHeight_;
            // Only the updated page moves the text to width/2.4; the up-to-date page keeps the
            // text's current top.
            if (state_.layout == LayoutState::Updated) text = Offset(text, 0, UpdatedTextTop(client) - text.top);
            text = PlaceGrown(IDC_MAIN_TEXT, text);
            const SIZE button = UpdateButtonSize(ScreenDpi(), Needed(IDC_FINISH_BUTTON));
            Place(IDC_FINISH_BUTTON, state_.layout == LayoutState::Updated ? UpdatedButton(client, button)
                                                                           : UpToDateButton(client, text.bottom, button));
            return;
        }
        case LayoutState::DownloadLink: {
            RECT text = ChildRect(IDC_MAIN_TEXT);
            text.bottom = text.top + mainTextHeight_;
            // Like the updated page: the original height at a top of width/2.4, then grown as the
            // text needs.
            PlaceGrown(IDC_MAIN_TEXT, Offset(text, 0, DownloadLinkTextTop(client) - text.top));
            return;
        }
    }
}

void MainPages::ApplyCompletedLayout() {
    RECT clientRect = {};
    ::GetClientRect(window_, &clientRect);
    const SIZE client = {clientRect.right, clientRect.bottom};
    const int dpi = ScreenDpi();
    // The success mark is drawn in install mode only: the countdown line shows an uninstallation.
    const bool countdown = Shown(IDC_COUNTDOWN_TEXT);
    const RECT mark = SuccessMarkRect(client.cx, dpi);
    const auto height = [this](int id) {
        const RECT r = ChildRect(id);
        return static_cast<int>(r.bottom - r.top);
    };
    const SIZE neededButton = Needed(IDC_FINISH_BUTTON);
    // At least the original size, larger where the caption needs it.
    const SIZE button = {std::max(finishButtonHome_.cx, neededButton.cx), std::max(finishButtonHome_.cy, neededButton.cy)};
    // The text takes the height it needs. One line is centred at the width it needs (the
    // hyperlink control lays a text without a link out from the left); a text that wraps is
    // left-aligned over the column, as the control continues a wrapped line from the left.
    const int columnWidth = client.cx - 2 * (client.cx * 3 / 64);
    // The title as wide as the column, as tall as its text needs there.
    RECT titleBox = ChildRect(IDC_PAGE_TITLE);
    // The column is centred: for a width of 640 it spans 30..610.
    titleBox.left = (client.cx - columnWidth) / 2;
    titleBox.right = titleBox.left + columnWidth;
    // Starts from the original title height so that PlaceGrown measures the new title.
    titleBox.bottom = titleBox.top + titleHeight_;
    const int titleHeight = PlaceGrown(IDC_PAGE_TITLE, titleBox).bottom - titleBox.top;
    // Without the custom controls, the text keeps its current height at the column width.
    SIZE text = {columnWidth, height(IDC_MAIN_TEXT)};
    if (controls_ != nullptr) {
        RECT full = ChildRect(IDC_MAIN_TEXT);
        full.left = (client.cx - columnWidth) / 2;
        full.right = full.left + columnWidth;
        // The control spans the whole column when its ideal size is asked for.
        Place(IDC_MAIN_TEXT, full);
        SIZE ideal = {};
        if (controls_->mainText.GetIdealSize(&ideal) && ideal.cy > 0) {
            // Below two line heights counts as one line. With 16-pixel lines, an ideal height of
            // 16 is one line and 32 is two.
            const bool oneLine = ideal.cy < 2 * LineHeight(IDC_MAIN_TEXT);
            controls_->mainText.alignment = oneLine ? 1 : 0;
            // Two pixels of room are added to a single line, capped at the column width.
            text = {oneLine ? std::min<LONG>(ideal.cx + 2, columnWidth) : columnWidth, ideal.cy};
            // The height the text takes at a width, as the control draws it there.
            const auto heightAt = [&](int width) {
                RECT box = full;
                box.left = (client.cx - width) / 2;
                box.right = box.left + width;
                Place(IDC_MAIN_TEXT, box);
                return static_cast<LONG>(Needed(IDC_MAIN_TEXT).cy);
            };
            // DrawText may break a line (Thai) at the width it measured for it on one line: the
            // line gets a little more room until it stays on one.
            while (oneLine && text.cx < columnWidth && heightAt(text.cx) > ideal.cy) {
                // Grows by half a line height plus one: 9 pixels for 16-pixel lines, stopping at
                // the column width.
                text.cx = std::min<LONG>(text.cx + LineHeight(IDC_MAIN_TEXT) / 2 + 1, columnWidth);
            }
            // The height drawn at the final width wins when it exceeds the ideal height.
            text.cy = std::max(text.cy, heightAt(text.cx));
        }
    }
    CompletedLayout layout = CompletedPageLayout(
        client, mark.top, countdown ? mark.top : mark.bottom, titleHeight, text.cy,
        countdown ? countdownHeight_ : 0, button, height(IDC_BENCHMARK_LINK));
    // The layout's column width is replaced by the text's own width, centred.
    layout.text.left = (client.cx - text.cx) / 2;
    layout.text.right = layout.text.left + text.cx;
    Place(IDC_PAGE_TITLE, layout.title);
    Place(IDC_MAIN_TEXT, layout.text);
    Place(IDC_COUNTDOWN_TEXT, layout.countdown);
    Place(IDC_FINISH_BUTTON, layout.button);
    SIZE link = {};
    if (controls_ != nullptr && controls_->benchmarkLink.GetIdealSize(&link) && link.cx > 0) {
        // A link with a measured width is narrowed to that width plus 2, centred and kept within
        // the column.
        layout.link.left = std::max<LONG>(layout.link.left, (client.cx - link.cx - 2) / 2);
        layout.link.right = std::min<LONG>(layout.link.right, layout.link.left + link.cx + 2);
    }
    Place(IDC_BENCHMARK_LINK, layout.link);
    // The window only grows, and only with the link shown. The height grows by the shortfall: a
    // need of 520 for a 480 client adds 40.
    if (Shown(IDC_BENCHMARK_LINK) && layout.neededHeight > client.cy) {
        RECT window = {};
        ::GetWindowRect(window_, &window);
        ::SetWindowPos(window_, nullptr, 0, 0, window.right - window.left,
                       window.bottom - window.top + layout.neededHeight - client.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MainPages::SetProgressCaptions(const std::wstring& title, const std::wstring& text) {
    // Re-shown so that the new title replaces the old one at once.
    if (HWND control = ::GetDlgItem(window_, IDC_PAGE_TITLE)) ::ShowWindow(control, SW_HIDE);
    SetText(IDC_PAGE_TITLE, title);
    SetText(IDC_MAIN_TEXT, text);
    if (state_.page == PageId::Progress) {
        if (HWND control = ::GetDlgItem(window_, IDC_PAGE_TITLE)) ::ShowWindow(control, SW_SHOW);
    }
}

// Unlike SetText, an empty text clears the step line.
void MainPages::SetStepText(const std::wstring& text) { ::SetDlgItemTextW(window_, IDC_STEP_TEXT, text.c_str()); }

void MainPages::ShowCountdown(const std::wstring& text) {
    SetText(IDC_COUNTDOWN_TEXT, text);
    if (HWND control = ::GetDlgItem(window_, IDC_COUNTDOWN_TEXT)) {
        const bool wasShown = Shown(IDC_COUNTDOWN_TEXT);
        ::ShowWindow(control, SW_SHOW);
        ::InvalidateRect(control, nullptr, TRUE);
        // Relayout happens only when the line first appears: the completed layout reserves the
        // line's room by whether it is shown. Later text changes keep the positions.
        if (!wasShown) ApplyLayout();
    }
}

}  // namespace orva
