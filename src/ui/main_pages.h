// The pages of the main window. The window has one fixed set of controls; a page is a choice
// of which of them are visible and what they say.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"

namespace orva {

struct MainWindowControls;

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

enum class LayoutState {
    Welcome = 10,
    Progress = 1,
    Completed = 2,
    Error = 3,
    ReportResult = 4,
    Updated = 5,
    UpToDate = 6,
    DownloadLink = 11
};

struct PageState {
    PageId page = PageId::None;
    LayoutState layout = LayoutState::Welcome;
};

// Hears of each page the window enters (also when the same page is shown again, and PageId::None
// when a welcome page is hidden), before the page's controls change.
class PageListener {
public:
    virtual void OnPageChange(PageId from, PageId to) = 0;

protected:
    ~PageListener() = default;
};

// The button that Enter presses on the page (DM_SETDEFID): its main button or completion
// button; 0 on a page without one.
int DefaultButtonOf(PageId page);

// What a page shows; empty texts leave the control as it is.
struct PageTexts {
    std::wstring title;
    std::wstring text;
    std::wstring button;
};

class MainPages {
public:
    // Remembers the main button's place of the template, which the uninstall welcome page moves.
    // The controls are those of the same window; without them the pages only show and hide.
    void Attach(HWND window, MainWindowControls* controls = nullptr, PageListener* listener = nullptr);
    const PageState& state() const { return state_; }

    // The welcome pages. With show false a page hides what it showed and the page id becomes 0.
    // The install welcome page shows the licence and the main button; its settings area is the
    // main window's (welcome_page.cpp).
    void ShowInstallWelcome(bool show);
    void ShowUpdateWelcome(bool show);
    // productName replaces "[PRODUCTNAME]" of the title.
    void ShowUninstallWelcome(bool show, const std::wstring& productName);
    // The title, the main text and the step line as given (an
    // empty text leaves its control as it is), the progress bar and the percentage.
    void ShowProgress(const PageTexts& texts = PageTexts(), const std::wstring& step = std::wstring());
    // The title and text centred under the success mark; the keyboard focus on the completion
    // button while the window is the one in front.
    void ShowCompleted(const PageTexts& texts);
    // The completed page's link 1085 with its label and target, shown under the button.
    void ShowBenchmarkLink(const std::wstring& label, const std::wstring& target);
    void ShowError(const PageTexts& texts);
    void ShowReportResult(const PageTexts& texts);
    // The completion button and the text.
    void ShowUpdated(const PageTexts& texts);
    void ShowUpToDate(const PageTexts& texts);
    // The whole text of 1022 is the link to the target.
    void ShowDownloadLink(const std::wstring& text, const std::wstring& target);

    // Places the controls of the current page (every page but the welcome pages, whose layout
    // goes with the settings area); the window grows when the completed page needs more height.
    // Controls that already stand in their place are not touched, so this may run on each paint.
    void ApplyLayout();

    // Title and text of the progress page.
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
    // The install and uninstall welcome pages hide the same controls.
    void HideWelcome();
    void ShowOnly(std::initializer_list<int> visible);
    void Hide(std::initializer_list<int> ids);
    void SetText(int id, const std::wstring& text);
    void EnableButton(int id);
    void ShowLanguageChoice(bool welcomePage);
    // 1067 and 1022 left-aligned, or centred (completed page).
    void AlignTexts(bool centred);
    void ApplyCompletedLayout();
    RECT ChildRect(int id) const;
    // The control's own visible style, whether or not the window is shown.
    bool Shown(int id) const;
    // The height of a line of text in the control's font.
    int LineHeight(int id) const;
    void Place(int id, const RECT& rect);
    // The extent the control's text needs as it draws it, at its present width.
    SIZE Needed(int id) const;
    // Places the control in the rectangle, then makes it as tall as its text needs at that width
    // when that is more; returns where it stands.
    RECT PlaceGrown(int id, RECT rect);
    // Title and main text below the header, each as tall as its text needs (at least as tall as
    // in the template).
    void PlaceTextBlock(SIZE client);
    // The main button as wide and tall as its caption needs (at least its size in the template),
    // centred where the template has it, at the top where it stands.
    void FitMainButton();

    HWND window_ = nullptr;
    MainWindowControls* controls_ = nullptr;
    PageState state_;
    // The countdown line's height in the template; the completed page gives it room when shown.
    int countdownHeight_ = 0;
    RECT installButtonHome_ = {};
    SIZE finishButtonHome_ = {};
    int titleHeight_ = 0;
    int mainTextHeight_ = 0;
    PageListener* listener_ = nullptr;
    bool languageChoice_ = false;
    bool characterLineBreaks_ = false;
};

}  // namespace orva
