// The statistics information dialog (resource 130), opened from "Learn more..." beside the
// statistics opt-in: a header band with the programme's name, the texts about what is
// collected, a "Privacy Statement" button that opens the maker's privacy page in the user's
// language, and OK.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/header_art.h"
#include "ui/png_image.h"

namespace orva {

// "<origin>/enu/corp-legal/privacy.php?vlang=<language>", the language being the part of the
// locale name before the first "-" ("en-US" gives "en"; an empty name gives an empty language).
std::wstring PrivacyStatementAddress(const std::wstring& origin, const std::wstring& localeName);

// The locale name of the user's default UI language ("en-US"); empty when Windows knows none.
std::wstring UserUiLocaleName();

// A text the dialog paints itself: where it is drawn (and cut), and the extent its text needs
// there (word-wrapped at the box's width; the title on one line).
struct PaintedText {
    unsigned int id = 0;
    RECT box = {};
    SIZE needed = {};
};

class CLearnMoreDlg {
public:
    // The font's face and weight are used for every text, at 12 points for the title and at 8
    // points for the rest.
    explicit CLearnMoreDlg(const LOGFONTW& font) : font_(font) {}
    CLearnMoreDlg(const CLearnMoreDlg&) = delete;
    CLearnMoreDlg& operator=(const CLearnMoreDlg&) = delete;

    // 1 when closed (OK, Escape, the close box); -1 when the dialog could not be created.
    INT_PTR DoModal(HWND owner);
    HWND hwnd() const { return hwnd_; }
    // The texts as the dialog paints them at its present size.
    std::vector<PaintedText> PaintedTexts();

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void Paint(HDC dc);
    void FitPrivacyButton();
    // The dialog grows until its texts end above the rule and each is as wide as it needs, its
    // buttons moving with the bottom edge (OK also with the right one).
    void FitTexts();
    // The title and the body texts, laid out in the client size with the fonts.
    std::vector<PaintedText> LayOutTexts(HDC dc, HGDIOBJ titleFont, HGDIOBJ bodyFont, SIZE client) const;
    void Close();

    LOGFONTW font_;
    HWND hwnd_ = nullptr;
    HeaderBanner header_;
};

// Opens the dialog modally over the owner with the font; the main window's "Learn more...".
void ShowLearnMore(HWND owner, const LOGFONTW& font);

}  // namespace orva
