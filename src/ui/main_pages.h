// The pages of the main window. The window has one fixed set of controls; a page is a choice
// of which of them are visible and what they say.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"

namespace orva {

enum class PageId {
    None = 0,
    InstallWelcome = 1,
    UpdateWelcome = 2,
    Progress = 3,
    Completed = 4,
    Updated = 5,
    UpToDate = 6,
    ErrorOrReport = 7,
    DownloadLink = 8,
    UninstallWelcome = 9,
};

enum class LayoutState { Welcome = 10, Progress = 1, Completed = 2, Error = 3, ReportResult = 4 };

struct PageState {
    PageId page = PageId::None;
    LayoutState layout = LayoutState::Welcome;
};

// What a page shows; empty texts leave the control as it is.
struct PageTexts {
    std::wstring title;
    std::wstring text;
    std::wstring button;
};

class MainPages {
public:
    // Remembers the main button's place of the template, which the uninstall welcome page moves.
    void Attach(HWND window);
    const PageState& state() const { return state_; }

    // The welcome pages. With show false a page hides what it showed and the page id becomes 0.
    // The install welcome page shows the licence and the main button; its settings area is the
    // main window's (welcome_page.cpp).
    void ShowInstallWelcome(bool show);
    void ShowUpdateWelcome(bool show);
    // productName replaces "[PRODUCTNAME]" of the title.
    void ShowUninstallWelcome(bool show, const std::wstring& productName);
    // Called when a page replaces the install welcome page (the window collapses its settings).
    void SetLeaveInstallWelcome(void (*leave)(void* context), void* context) {
        leaveInstallWelcome_ = leave;
        leaveContext_ = context;
    }
    void ShowProgress();
    void ShowCompleted(const PageTexts& texts);
    void ShowError(const PageTexts& texts);
    void ShowReportResult(const PageTexts& texts);
    void ShowUpToDate(const PageTexts& texts);

    // Title and text of the progress page, in a 10-point "Segoe UI" font.
    void SetProgressCaptions(const std::wstring& title, const std::wstring& text);
    // The step line of the progress page.
    void SetStepText(const std::wstring& text);

    // Shows the close countdown line of the completed page with the text.
    void ShowCountdown(const std::wstring& text);

    // The language combo box is shown on the welcome pages when the choice is switched on.
    void SetLanguageChoice(bool switchedOn) { languageChoice_ = switchedOn; }

    // Character-wise line breaking of the main text (1022) for languages written without
    // spaces; once switched on it stays on. The main window applies it to the hyperlink control
    // that draws 1022 (CHyperLink::wordWise).
    void UseCharacterLineBreaks() { characterLineBreaks_ = true; }
    bool characterLineBreaks() const { return characterLineBreaks_; }

    bool IsCompleted() const { return state_.page == PageId::Completed || state_.page == PageId::Updated; }
    bool IsErrorOrReport() const { return state_.page == PageId::ErrorOrReport; }
    bool IsUninstallWelcome() const { return state_.page == PageId::UninstallWelcome; }

private:
    void EnterPage(PageState next);
    void ShowOnly(std::initializer_list<int> visible);
    void Hide(std::initializer_list<int> ids);
    void SetText(int id, const std::wstring& text);
    void EnableButton(int id);
    void ShowLanguageChoice(bool welcomePage);

    HWND window_ = nullptr;
    PageState state_;
    RECT installButtonHome_ = {};
    void (*leaveInstallWelcome_)(void* context) = nullptr;
    void* leaveContext_ = nullptr;
    UniqueGdiObject captionFont_;
    bool languageChoice_ = false;
    bool characterLineBreaks_ = false;
};

}  // namespace orva
