#include "ui/main_pages.h"

#include <algorithm>

#include "res/resource.h"
#include "base/ui_strings.h"
#include "telemetry/usage_statistics.h"

namespace orva {

namespace {

// Every control that belongs to some page; the window's frame controls (close, minimise,
// language) are not in the list and stay as they are.
constexpr int kPageControls[] = {
    IDC_PAGE_TITLE,       IDC_MAIN_TEXT,         IDC_EULA_CAPTION,      IDC_INSTALL_TO,
    IDC_INSTALL_FOLDER,   IDC_BROWSE_FOLDER,     IDC_EULA_ACCEPT,       IDC_STATISTICS_OPT_IN,
    IDC_FILE_ASSOCIATION, IDC_DESKTOP_SHORTCUTS, IDC_STEP_TEXT,         IDC_PROGRESS_BAR,
    IDC_PERCENT_TEXT,     IDC_COUNTDOWN_TEXT,    IDC_FREE_SPACE_TEXT,   IDC_INSTALL_BUTTON,
    IDC_FINISH_BUTTON,    IDC_EULA_VIEW,
};

}  // namespace

void MainPages::ShowOnly(std::initializer_list<int> visible) {
    for (int id : kPageControls) {
        const bool show = std::find(visible.begin(), visible.end(), id) != visible.end();
        if (HWND control = ::GetDlgItem(window_, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    }
}

void MainPages::SetText(int id, const std::wstring& text) {
    if (!text.empty()) ::SetDlgItemTextW(window_, id, text.c_str());
}

void MainPages::EnableButton(int id) {
    HWND button = ::GetDlgItem(window_, id);
    ::EnableWindow(button, TRUE);
    ::InvalidateRect(button, nullptr, TRUE);
}

void MainPages::ShowLanguageChoice(bool welcomePage) {
    if (HWND combo = ::GetDlgItem(window_, IDC_LANGUAGE_COMBO)) {
        ::ShowWindow(combo, welcomePage && languageChoice_ ? SW_SHOW : SW_HIDE);
    }
}

void MainPages::ShowWelcome(bool uninstall) {
    Statistics().PageView("newInstall");
    ShowLanguageChoice(true);
    if (uninstall) {
        state_ = {PageId::UninstallWelcome, LayoutState::Welcome};
        ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
        SetText(IDC_MAIN_TEXT, LoadResourceText(IDS_UNINSTALL_WIZARD_TEXT));
        SetText(IDC_INSTALL_BUTTON, LoadResourceText(IDS_UNINSTALL_NOW));
        return;
    }
    state_ = {PageId::InstallWelcome, LayoutState::Welcome};
    ShowOnly({IDC_PAGE_TITLE, IDC_EULA_CAPTION, IDC_INSTALL_TO, IDC_INSTALL_FOLDER, IDC_BROWSE_FOLDER,
              IDC_EULA_ACCEPT, IDC_STATISTICS_OPT_IN, IDC_FILE_ASSOCIATION, IDC_DESKTOP_SHORTCUTS,
              IDC_INSTALL_BUTTON, IDC_EULA_VIEW});
    SetText(IDC_EULA_CAPTION, TableText(IDS_EULA_CAPTION));
    SetText(IDC_INSTALL_TO, TableText(IDS_INSTALL_TO));
    SetText(IDC_EULA_ACCEPT, TableText(IDS_EULA_ACCEPT));
    SetText(IDC_STATISTICS_OPT_IN, TableText(IDS_STATISTICS_OPT_IN));
    SetText(IDC_FILE_ASSOCIATION, TableText(IDS_FILE_ASSOCIATION));
    SetText(IDC_DESKTOP_SHORTCUTS, TableText(IDS_DESKTOP_SHORTCUTS_FOR_ALL));
    SetText(IDC_INSTALL_BUTTON, TableText(IDS_INSTALL_NOW));
}

void MainPages::ShowProgress() {
    ShowLanguageChoice(false);
    state_ = {PageId::Progress, LayoutState::Progress};
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_STEP_TEXT, IDC_PROGRESS_BAR, IDC_PERCENT_TEXT});
    SetText(IDC_PAGE_TITLE, TableText(IDS_WELCOME));
}

void MainPages::ShowCompleted(const PageTexts& texts) {
    ShowLanguageChoice(false);
    state_ = {PageId::Completed, LayoutState::Completed};
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_FINISH_BUTTON});
    SetText(IDC_PAGE_TITLE, texts.title);
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_FINISH_BUTTON, texts.button);
}

void MainPages::ShowError(const PageTexts& texts) {
    ShowLanguageChoice(false);
    state_ = {PageId::ErrorOrReport, LayoutState::Error};
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
    SetText(IDC_PAGE_TITLE, texts.title);
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_INSTALL_BUTTON, texts.button);
    // "Send report" is the page's way on, also after a start without the agreement box
    // ("/accepteula"), which leaves the button disabled.
    EnableButton(IDC_INSTALL_BUTTON);
}

void MainPages::ShowReportResult(const PageTexts& texts) {
    ShowLanguageChoice(false);
    state_ = {PageId::ErrorOrReport, LayoutState::ReportResult};
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_INSTALL_BUTTON, texts.button);
    // The button was disabled while the report was on its way; it closes the window now.
    EnableButton(IDC_INSTALL_BUTTON);
    ::SetFocus(::GetDlgItem(window_, IDC_INSTALL_BUTTON));
}

void MainPages::ShowUpToDate(const PageTexts& texts) {
    ShowLanguageChoice(false);
    state_ = {PageId::UpToDate, LayoutState::Welcome};
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_FINISH_BUTTON});
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_FINISH_BUTTON, texts.button);
}

void MainPages::SetProgressCaptions(const std::wstring& title, const std::wstring& text) {
    if (!captionFont_) {
        HDC screen = ::GetDC(nullptr);
        const int height = -::MulDiv(10, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
        ::ReleaseDC(nullptr, screen);
        captionFont_.reset(::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                         DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
    }
    for (int id : {IDC_PAGE_TITLE, IDC_MAIN_TEXT}) {
        ::SendDlgItemMessageW(window_, id, WM_SETFONT, reinterpret_cast<WPARAM>(captionFont_.get()), TRUE);
    }
    SetText(IDC_PAGE_TITLE, title);
    SetText(IDC_MAIN_TEXT, text);
}

void MainPages::SetStepText(const std::wstring& text) { ::SetDlgItemTextW(window_, IDC_STEP_TEXT, text.c_str()); }

void MainPages::ShowCountdown(const std::wstring& text) {
    SetText(IDC_COUNTDOWN_TEXT, text);
    if (HWND control = ::GetDlgItem(window_, IDC_COUNTDOWN_TEXT)) ::ShowWindow(control, SW_SHOW);
}

}  // namespace orva
