/*
 * Shows the modal statistics-information dialog and paints its title and body texts itself.
 * LayOutTexts is the single place that positions them: Paint draws from its result, and
 * PaintedTexts measures with it in a window DC so that FitTexts, called once from OnInitDialog,
 * can grow the window and move OK and the privacy button until every text fits above the rule at
 * 0.85 of the height. The privacy button is widened to fit its text and opens the privacy page for
 * the user's UI language. OK, Escape and the close box all end the dialog with 1.
 */
#include "ui/learn_more_dlg.h"

#include <algorithm>
#include <iterator>

#include "base/settings.h"
#include "base/ui_strings.h"
#include "base/unique_handle.h"
#include "res/resource.h"
#include "ui/dialog_proc.h"
#include "ui/image_ids.h"
#include "ui/link_opener.h"
#include "ui/popup_dialog.h"
#include "ui/segoe_font.h"
#include "ui/subclassed_control.h"

namespace orva {

namespace {

constexpr COLORREF kRuleColour = 0xDEDEDE;

// Only the height changes: the point size is converted to pixels at the screen's vertical DPI and
// made negative so GDI matches the character height; 8 points at 96 DPI give -11.
UniqueGdiObject FontAtPoints(LOGFONTW font, int points) {
    font.lfHeight = -::MulDiv(points, ScreenDpi(LOGPIXELSY), 72);
    return UniqueGdiObject(::CreateFontIndirectW(&font));
}

constexpr int kTextGap = 8;

// The extent of the text word-wrapped at the width (wider where a word is wider).
SIZE TextExtent(HDC dc, unsigned int textId, int width) {
    const std::wstring text = LoadResourceText(textId);
    // Only the width is fixed; DT_CALCRECT sets the bottom to the wrapped height and can move the
    // right edge out for a word wider than the width.
    RECT box = {0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

}  // namespace

std::wstring PrivacyStatementAddress(const std::wstring& origin, const std::wstring& localeName) {
    // find returns npos when there is no '-', and substr then keeps the whole name, so "fr" stays
    // "fr".
    return origin + L"/enu/corp-legal/privacy.php?vlang=" + localeName.substr(0, localeName.find(L'-'));
}

std::wstring UserUiLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    // The UI language becomes an LCID with default sort; when LCIDToLocaleName returns 0, the
    // result is empty.
    const LCID locale = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
    return ::LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) > 0 ? std::wstring(name) : std::wstring();
}

INT_PTR CLearnMoreDlg::DoModal(HWND owner) {
    return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LEARN_MORE), owner, DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CLearnMoreDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteDialogMessage(hwnd, message, wParam, lParam, &CLearnMoreDlg::hwnd_, &CLearnMoreDlg::HandleMessage);
}

INT_PTR CLearnMoreDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(hwnd_, &paint);
            Paint(dc);
            ::EndPaint(hwnd_, &paint);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_PRIVACY_BUTTON:
                    // The address is built on each click from the configured redirect origin and
                    // the current UI language.
                    OpenLink(hwnd_, PrivacyStatementAddress(Settings().redirectOrigin, UserUiLocaleName()));
                    return TRUE;
                case IDOK:
                case IDCANCEL: Close(); return TRUE;
                default: return FALSE;
            }
        case WM_CLOSE: Close(); return TRUE;
        default: return FALSE;
    }
}

void CLearnMoreDlg::OnInitDialog() {
    ::SetDlgItemTextW(hwnd_, IDC_PRIVACY_BUTTON, LoadResourceText(IDS_PRIVACY_STATEMENT_LINK).c_str());
    FitPrivacyButton();
    ::SetDlgItemTextW(hwnd_, IDOK, LoadResourceText(IDS_OK).c_str());
    const HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVA_INSTALLER),
                                                      IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                      ::GetSystemMetrics(SM_CYICON), LR_SHARED));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SetWindowTextW(hwnd_, L"Orva Installer");
    // FitTexts runs before CenterOverOwner, so the dialog is centred at its grown size.
    FitTexts();
    CenterOverOwner(hwnd_);
}

// The button as wide as its text needs, its left edge kept.
void CLearnMoreDlg::FitPrivacyButton() {
    HWND button = ::GetDlgItem(hwnd_, IDC_PRIVACY_BUTTON);
    HDC dc = ::GetDC(button);
    if (dc == nullptr) return;
    // The button's own font is selected so the measured width matches what the button draws; the
    // previous object is restored before the DC is released.
    HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    const std::wstring text = LoadResourceText(IDS_PRIVACY_STATEMENT_LINK);
    RECT measured = {0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_CENTER);
    ::SelectObject(dc, previous);
    ::ReleaseDC(button, dc);
    const int textWidth = measured.right - measured.left;
    // Scaled by the screen's DPI and 0.8, but never narrower than the text with a margin.
    const int width = std::max(static_cast<int>(textWidth * (ScreenDpi(LOGPIXELSX) / 96.0) * 0.8), textWidth + 16);
    RECT box = {};
    ::GetWindowRect(button, &box);
    ::SetWindowPos(button, nullptr, 0, 0, width, box.bottom - box.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLearnMoreDlg::Paint(HDC dc) {
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    const int w = client.right;
    const int h = client.bottom;
    // The whole client area is filled first because the texts are then drawn with a transparent
    // background.
    FillSolid(dc, client, ::GetSysColor(COLOR_BTNFACE));
    // A missing header image leaves the top band unpainted.
    header_.Draw(dc, RECT{0, 0, w, h / 5}, HeaderArt::Settings);

    ::SetBkMode(dc, TRANSPARENT);
    // Both fonts are rebuilt from font_ on each paint and destroyed when Paint returns, after the
    // previous font has been selected back.
    UniqueGdiObject titleFont = FontAtPoints(font_, 12);
    UniqueGdiObject bodyFont = FontAtPoints(font_, 8);
    const std::vector<PaintedText> texts = LayOutTexts(dc, titleFont.get(), bodyFont.get(), SIZE{w, h});
    HGDIOBJ previous = ::SelectObject(dc, titleFont.get());
    for (const PaintedText& painted : texts) {
        // The title is recognised by its string id and drawn white on one line; the other texts
        // are drawn black and word-wrapped within their boxes.
        const bool title = painted.id == IDS_IMPROVEMENT_PROGRAM;
        ::SelectObject(dc, title ? titleFont.get() : bodyFont.get());
        ::SetTextColor(dc, title ? RGB(255, 255, 255) : RGB(0, 0, 0));
        const std::wstring text = LoadResourceText(painted.id);
        RECT box = painted.box;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                    DT_NOPREFIX | (title ? DT_SINGLELINE : DT_WORDBREAK));
    }
    ::SelectObject(dc, previous);
    // The rule lies at 0.85 of the client height, 10 pixels in from each side; FitTexts uses the
    // same fraction.
    const int rule = static_cast<int>(0.85 * h);

    UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, kRuleColour));
    previous = ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, 10, rule, nullptr);
    ::LineTo(dc, w - 10, rule);
    ::SelectObject(dc, previous);
}

std::vector<PaintedText> CLearnMoreDlg::LayOutTexts(HDC dc, HGDIOBJ titleFont, HGDIOBJ bodyFont, SIZE client) const {
    const int w = client.cx;
    const int h = client.cy;
    std::vector<PaintedText> texts;

    HGDIOBJ previous = ::SelectObject(dc, titleFont);
    PaintedText title;
    title.id = IDS_IMPROVEMENT_PROGRAM;
    const std::wstring titleText = LoadResourceText(title.id);
    RECT line = {};
    ::DrawTextW(dc, titleText.c_str(), static_cast<int>(titleText.size()), &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The title sits a third of the way down the header band (h/5), 5 pixels in from each side and
    // one line tall; needed keeps its unwrapped width, which FitTexts compares with the box.
    title.box = RECT{5, (h / 5) / 3, w - 5, (h / 5) / 3 + line.bottom};
    title.needed = SIZE{line.right, line.bottom};
    texts.push_back(title);

    // Each text starts at its place by the dialog's width, or below the text before it when that
    // one needs more lines than its place leaves; each box is as tall as its text needs, at
    // least as tall as its place.
    ::SelectObject(dc, bodyFont);
    const int tenth = w / 10;
    const struct {
        unsigned int id;
        int top;
        int right;
        int height;
    } places[] = {
        {IDS_PRIVACY_DATA_TEXT, h / 5 + 10, w - 10, 44},
        {IDS_PRIVACY_INFO, static_cast<int>(tenth * 2.5), w - 5, 44},
        {IDS_PRIVACY_JOIN_LATER, static_cast<int>(tenth * 3.5), w - 5, 44},
        {IDS_PRIVACY_STATEMENT, static_cast<int>(tenth * 4.5), w - 5, 44},
        {IDS_PRIVACY_NO_PERSONAL_DATA, tenth * 5, w - 5, 57},
    };
    // bottom is -1 until the first text is placed, so the first text takes its place's top
    // unchanged.
    int bottom = -1;
    for (const auto& place : places) {
        PaintedText text;
        text.id = place.id;
        // Example: h = 300 and w = 400 give tenth = 40; the first text starts at 70, and if it
        // needs 60 pixels, bottom is 130, so the second starts at max(100, 138) = 138 rather than
        // 100.
        const int top = bottom < 0 ? place.top : std::max(place.top, bottom + kTextGap);
        // Wrapped at the box width minus the 5-pixel left edge, so needed.cx exceeds that width
        // only for a run that cannot be broken.
        text.needed = TextExtent(dc, place.id, place.right - 5);
        text.box = RECT{5, top, place.right, top + std::max<int>(place.height, text.needed.cy)};
        // bottom follows the needed height, not the box height, so a short text does not push the
        // next one down to the end of its minimum box.
        bottom = top + text.needed.cy;
        texts.push_back(text);
    }
    ::SelectObject(dc, previous);
    return texts;
}

std::vector<PaintedText> CLearnMoreDlg::PaintedTexts() {
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    HDC dc = ::GetDC(hwnd_);
    // Without a DC the result is empty, and FitTexts then leaves the dialog unchanged.
    if (dc == nullptr) return {};
    UniqueGdiObject titleFont = FontAtPoints(font_, 12);
    UniqueGdiObject bodyFont = FontAtPoints(font_, 8);
    std::vector<PaintedText> texts = LayOutTexts(dc, titleFont.get(), bodyFont.get(), SIZE{client.right, client.bottom});
    ::ReleaseDC(hwnd_, dc);
    return texts;
}

void CLearnMoreDlg::FitTexts() {
    // At most four rounds: each growth changes the client size, and with it the places and the
    // rule that scale with it, so the layout is measured again.
    for (int round = 0; round < 4; ++round) {
        RECT client = {};
        ::GetClientRect(hwnd_, &client);
        const std::vector<PaintedText> texts = PaintedTexts();
        if (texts.empty()) return;
        // The rule lies at 0.85 of the height, the texts end kTextGap above it; a run of text that
        // cannot be broken (Thai) needs the width it measures.
        const int needed = static_cast<int>((texts.back().box.top + texts.back().needed.cy + kTextGap) / 0.85) + 1;
        const int extra = std::max(0, needed - static_cast<int>(client.bottom));
        int wider = 0;
        for (const PaintedText& text : texts) {
            // The largest amount by which any text's needed width exceeds its box, such as an
            // unbreakable run; 0 when every text fits.
            wider = std::max<int>(wider, text.needed.cx - (text.box.right - text.box.left));
        }
        if (extra <= 0 && wider <= 0) return;
        for (int id : {IDOK, IDC_PRIVACY_BUTTON}) {
            HWND button = ::GetDlgItem(hwnd_, id);
            RECT box = {};
            ::GetWindowRect(button, &box);
            ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&box), 2);
            // OK keeps its distance to the right edge, the privacy button to the left one.
            const int dx = id == IDOK ? wider : 0;
            ::SetWindowPos(button, nullptr, box.left + dx, box.top + extra, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RECT window = {};
        ::GetWindowRect(hwnd_, &window);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + wider, window.bottom - window.top + extra,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CLearnMoreDlg::Close() { ::EndDialog(hwnd_, 1); }

void ShowLearnMore(HWND owner, const LOGFONTW& font) {
    // The header is decoded through GDI+, which runs for as long as the dialog.
    GdiplusSession gdiplus;
    CLearnMoreDlg dialog(font);
    dialog.DoModal(owner);
}

}  // namespace orva
