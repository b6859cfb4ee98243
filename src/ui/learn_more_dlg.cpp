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

UniqueGdiObject FontAtPoints(LOGFONTW font, int points) {
    font.lfHeight = -::MulDiv(points, ScreenDpi(LOGPIXELSY), 72);
    return UniqueGdiObject(::CreateFontIndirectW(&font));
}

constexpr int kTextGap = 8;

// The height of the text word-wrapped at the width.
int TextHeight(HDC dc, unsigned int textId, int width) {
    const std::wstring text = LoadResourceText(textId);
    RECT box = {0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    return box.bottom - box.top;
}

// Draws the text word-wrapped in its box; returns the bottom of the text.
int DrawBox(HDC dc, unsigned int textId, int left, int top, int right, int height) {
    const std::wstring text = LoadResourceText(textId);
    RECT box = {left, top, right, top + height};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK | DT_NOPREFIX);
    return top + TextHeight(dc, textId, right - left);
}

}  // namespace

std::wstring PrivacyStatementAddress(const std::wstring& origin, const std::wstring& localeName) {
    return origin + L"/enu/corp-legal/privacy.php?vlang=" + localeName.substr(0, localeName.find(L'-'));
}

std::wstring UserUiLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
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
    CenterOverOwner(hwnd_);
    ::SetDlgItemTextW(hwnd_, IDC_PRIVACY_BUTTON, LoadResourceText(IDS_PRIVACY_STATEMENT_LINK).c_str());
    FitPrivacyButton();
    ::SetDlgItemTextW(hwnd_, IDOK, LoadResourceText(IDS_OK).c_str());
    const HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVA_INSTALLER),
                                                      IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                      ::GetSystemMetrics(SM_CYICON), LR_SHARED));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SetWindowTextW(hwnd_, L"Orva Installer");
    // Drawn as wide as the client area: the large header where that is wider than the image.
    RECT headerArea = {};
    ::GetClientRect(hwnd_, &headerArea);
    header_.Load(ImageIdForWidth(kImageSettingsHeader, kSettingsHeaderWidth, headerArea.right));
}

// The button as wide as its text needs, its left edge kept.
void CLearnMoreDlg::FitPrivacyButton() {
    HWND button = ::GetDlgItem(hwnd_, IDC_PRIVACY_BUTTON);
    HDC dc = ::GetDC(button);
    if (dc == nullptr) return;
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
    FillSolid(dc, client, ::GetSysColor(COLOR_BTNFACE));
    // A missing header image leaves the top band unpainted.
    header_.Draw(dc, 0, 0, w, h / 5);

    ::SetBkMode(dc, TRANSPARENT);
    UniqueGdiObject titleFont = FontAtPoints(font_, 12);
    HGDIOBJ previous = ::SelectObject(dc, titleFont.get());
    ::SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring title = LoadResourceText(IDS_IMPROVEMENT_PROGRAM);
    ::TextOutW(dc, 5, (h / 5) / 3, title.c_str(), static_cast<int>(title.size()));

    UniqueGdiObject bodyFont = FontAtPoints(font_, 8);
    ::SelectObject(dc, bodyFont.get());
    ::SetTextColor(dc, RGB(0, 0, 0));
    // Each text starts at its place by the dialog's width; when the last one would run into the
    // rule at the bottom (the places suit a dialog of other proportions), the texts follow one
    // another instead.
    const int tenth = w / 10;
    const struct {
        unsigned int id;
        int top;
        int right;
        int height;
    } boxes[] = {
        {IDS_PRIVACY_DATA_TEXT, h / 5 + 10, w - 10, 44},
        {IDS_PRIVACY_INFO, static_cast<int>(tenth * 2.5), w - 5, 44},
        {IDS_PRIVACY_JOIN_LATER, static_cast<int>(tenth * 3.5), w - 5, 44},
        {IDS_PRIVACY_STATEMENT, static_cast<int>(tenth * 4.5), w - 5, 44},
        {IDS_PRIVACY_NO_PERSONAL_DATA, tenth * 5, w - 5, 57},
    };
    const int rule = static_cast<int>(0.85 * h);
    const auto& last = boxes[std::size(boxes) - 1];
    const bool fits = last.top + TextHeight(dc, last.id, last.right - 5) <= rule - kTextGap;
    int bottom = -1;
    for (const auto& box : boxes) {
        const int top = fits || bottom < 0 ? box.top : bottom + kTextGap;
        bottom = DrawBox(dc, box.id, 5, top, box.right, box.height);
    }
    ::SelectObject(dc, previous);

    UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, kRuleColour));
    previous = ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, 10, rule, nullptr);
    ::LineTo(dc, w - 10, rule);
    ::SelectObject(dc, previous);
}

void CLearnMoreDlg::Close() { ::EndDialog(hwnd_, 1); }

void ShowLearnMore(HWND owner, const LOGFONTW& font) {
    // The header is decoded through GDI+, which runs for as long as the dialog.
    GdiplusSession gdiplus;
    CLearnMoreDlg dialog(font);
    dialog.DoModal(owner);
}

}  // namespace orva
