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
    IDC_FINISH_BUTTON,    IDC_EULA_VIEW,         IDC_LEARN_MORE,        IDC_CUSTOMIZE_BUTTON,
    IDC_SETTINGS_BUTTON,  IDC_SETTINGS_HINT,
};

// The main button's top on the uninstall welcome page, as a share of the client height.
constexpr double kUninstallButtonTop = 0.7;

}  // namespace

void MainPages::Attach(HWND window) {
    window_ = window;
    HWND button = ::GetDlgItem(window, IDC_INSTALL_BUTTON);
    if (button != nullptr && ::GetWindowRect(button, &installButtonHome_)) {
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&installButtonHome_), 2);
    }
}

void MainPages::EnterPage(PageState next) {
    if (state_.page == PageId::InstallWelcome && next.page != PageId::InstallWelcome && leaveInstallWelcome_ != nullptr) {
        leaveInstallWelcome_(leaveContext_);
    }
    state_ = next;
}

void MainPages::Hide(std::initializer_list<int> ids) {
    for (int id : ids) {
        if (HWND control = ::GetDlgItem(window_, id)) ::ShowWindow(control, SW_HIDE);
    }
}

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

void MainPages::ShowInstallWelcome(bool show) {
    if (!show) {
        EnterPage({PageId::None, state_.layout});
        Hide({IDC_INSTALL_BUTTON, IDC_CUSTOMIZE_BUTTON, IDC_EULA_FRAME, IDC_EULA_CAPTION, IDC_EULA_ACCEPT, IDC_EULA_VIEW});
        return;
    }
    EnterPage({PageId::InstallWelcome, LayoutState::Welcome});
    Statistics().PageView("newInstall");
    ShowLanguageChoice(true);
    ShowOnly({IDC_CUSTOMIZE_BUTTON, IDC_EULA_ACCEPT, IDC_INSTALL_BUTTON, IDC_EULA_VIEW});
    ::SetWindowPos(::GetDlgItem(window_, IDC_INSTALL_BUTTON), nullptr, installButtonHome_.left, installButtonHome_.top,
                   0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetText(IDC_CUSTOMIZE_BUTTON, TableText(IDS_CUSTOMIZE));
    SetText(IDC_INSTALL_BUTTON, TableText(IDS_INSTALL_NOW));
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
        Hide({IDC_INSTALL_BUTTON});
        return;
    }
    EnterPage({PageId::UpdateWelcome, LayoutState::Welcome});
    Statistics().PageView("updateInstall");
    ShowLanguageChoice(true);
    ShowOnly({IDC_INSTALL_BUTTON});
    ::SetWindowPos(::GetDlgItem(window_, IDC_INSTALL_BUTTON), nullptr, installButtonHome_.left, installButtonHome_.top,
                   0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetText(IDC_INSTALL_BUTTON, TableText(IDS_UPDATE_NOW));
}

void MainPages::ShowUninstallWelcome(bool show, const std::wstring& productName) {
    if (!show) {
        EnterPage({PageId::None, state_.layout});
        Hide({IDC_INSTALL_BUTTON, IDC_CUSTOMIZE_BUTTON, IDC_EULA_FRAME, IDC_EULA_CAPTION, IDC_EULA_ACCEPT, IDC_EULA_VIEW});
        return;
    }
    EnterPage({PageId::UninstallWelcome, LayoutState::Welcome});
    Statistics().PageView("newInstall");
    ShowLanguageChoice(true);
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
    RECT client = {};
    ::GetClientRect(window_, &client);
    ::SetWindowPos(::GetDlgItem(window_, IDC_INSTALL_BUTTON), nullptr, installButtonHome_.left,
                   static_cast<int>(kUninstallButtonTop * client.bottom), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetText(IDC_INSTALL_BUTTON, LoadResourceText(IDS_UNINSTALL_NOW));
    SetText(IDC_EULA_CAPTION, TableText(IDS_EULA_CAPTION));
    SetText(IDC_EULA_ACCEPT, TableText(IDS_EULA_ACCEPT));
    std::wstring title = LoadResourceText(IDS_UNINSTALL_CAPTION);
    ReplaceAll(title, L"[PRODUCTNAME]", productName);
    SetText(IDC_PAGE_TITLE, title);
    SetText(IDC_MAIN_TEXT, LoadResourceText(IDS_UNINSTALL_WIZARD_TEXT));
}

void MainPages::ShowProgress() {
    ShowLanguageChoice(false);
    EnterPage({PageId::Progress, LayoutState::Progress});
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_STEP_TEXT, IDC_PROGRESS_BAR, IDC_PERCENT_TEXT});
    SetText(IDC_PAGE_TITLE, TableText(IDS_WELCOME));
}

void MainPages::ShowCompleted(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::Completed, LayoutState::Completed});
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_FINISH_BUTTON});
    SetText(IDC_PAGE_TITLE, texts.title);
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_FINISH_BUTTON, texts.button);
}

void MainPages::ShowError(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::ErrorOrReport, LayoutState::Error});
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
    EnterPage({PageId::ErrorOrReport, LayoutState::ReportResult});
    ShowOnly({IDC_PAGE_TITLE, IDC_MAIN_TEXT, IDC_INSTALL_BUTTON});
    SetText(IDC_MAIN_TEXT, texts.text);
    SetText(IDC_INSTALL_BUTTON, texts.button);
    // The button was disabled while the report was on its way; it closes the window now.
    EnableButton(IDC_INSTALL_BUTTON);
    ::SetFocus(::GetDlgItem(window_, IDC_INSTALL_BUTTON));
}

void MainPages::ShowUpToDate(const PageTexts& texts) {
    ShowLanguageChoice(false);
    EnterPage({PageId::UpToDate, LayoutState::Welcome});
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
