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
    void Attach(HWND window) { window_ = window; }
    const PageState& state() const { return state_; }

    void ShowWelcome(bool uninstall);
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
    void ShowOnly(std::initializer_list<int> visible);
    void SetText(int id, const std::wstring& text);
    void EnableButton(int id);
    void ShowLanguageChoice(bool welcomePage);

    HWND window_ = nullptr;
    PageState state_;
    UniqueGdiObject captionFont_;
    bool languageChoice_ = false;
    bool characterLineBreaks_ = false;
};

}  // namespace orva
