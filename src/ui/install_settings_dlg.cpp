/*
 * Runs the installation-settings dialog modally: DoModal passes this object through
 * DialogBoxParamW, DialogProc routes messages to HandleMessage, and OnInitDialog sets the texts,
 * fonts, product list and starting radio button. The radio buttons and the product list are kept
 * in step both ways: choosing Full calls TickAll on the list, and the list's kProductBoxChanged
 * message selects Full when all products are ticked and Custom otherwise. OnPaint draws the header
 * band and a rule measured from templateHeight_, the client height before the texts grew. Only OK
 * copies the radio state and the unticked names into choice_.
 */
#include "ui/install_settings_dlg.h"

#include <utility>

#include "base/ui_strings.h"
#include "res/resource.h"
#include "ui/child_rect.h"
#include "ui/dialog_proc.h"
#include "ui/image_ids.h"
#include "ui/popup_dialog.h"
#include "ui/segoe_font.h"
#include "ui/text_fit.h"

namespace orva {

namespace {

constexpr COLORREF kDialogBackground = 0xFFFFFF;
constexpr COLORREF kTitleColour = 0xFFFFFF;
constexpr COLORREF kRuleColour = 0xDEDEDE;
constexpr COLORREF kTextColour = 0x333333;
constexpr wchar_t kHubRow[] = L"* Orva Hub";

}  // namespace

CInstallSettingsDlg::CInstallSettingsDlg(std::vector<std::wstring> names, std::vector<bool> ticked, bool custom)
    : names_(std::move(names)), ticked_(std::move(ticked)), custom_(custom) {}

INT_PTR CInstallSettingsDlg::DoModal(HWND owner) {
    const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INSTALL_SETTINGS),
                                             owner, DialogProc, reinterpret_cast<LPARAM>(this));
    // Any other result, including -1 when the dialog could not be created, is reported as
    // IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

INT_PTR CALLBACK CInstallSettingsDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteDialogMessage(hwnd, message, wParam, lParam, &CInstallSettingsDlg::hwnd_,
                              &CInstallSettingsDlg::HandleMessage);
}

void CInstallSettingsDlg::SetControlFont(int id, UniqueGdiObject& font, int points, int weight) {
    // The font is created only while the member is still empty, so both descriptions share
    // textFont_ and both radio buttons share choiceFont_; a later call's points and weight are
    // ignored.
    if (!font) font = CreateSegoeFont(points, weight);
    ::SendDlgItemMessageW(hwnd_, id, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
}

void CInstallSettingsDlg::OnInitDialog() {
    HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVA_INSTALLER));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    background_.reset(::CreateSolidBrush(kDialogBackground));
    titleFont_ = CreateSegoeFont(14, FW_NORMAL);

    okButton_.corner = 0;
    okButton_.SetFont(SegoeLogFont(8, FW_NORMAL));
    okButton_.Attach(::GetDlgItem(hwnd_, IDOK));
    ::SetDlgItemTextW(hwnd_, IDOK, TableText(IDS_OK).c_str());

    list_.Create(hwnd_, ChildRect(hwnd_, IDC_PRODUCT_LIST_FRAME), kHubRow, names_, ticked_);

    const std::pair<int, unsigned int> texts[] = {
        {IDC_FULL_INSTALLATION, IDS_FULL_INSTALLATION},           {IDC_FULL_INSTALLATION_TEXT, IDS_FULL_INSTALLATION_TEXT},
        {IDC_CUSTOM_INSTALLATION, IDS_CUSTOM_INSTALLATION},       {IDC_CUSTOM_INSTALLATION_TEXT, IDS_CUSTOM_INSTALLATION_TEXT},
        {IDC_HUB_REQUIRED_NOTE, IDS_HUB_REQUIRED_NOTE},
    };
    for (const auto& [id, text] : texts) ::SetDlgItemTextW(hwnd_, id, TableText(text).c_str());
    SetControlFont(IDC_FULL_INSTALLATION_TEXT, textFont_, 9, FW_NORMAL);
    SetControlFont(IDC_CUSTOM_INSTALLATION_TEXT, textFont_, 9, FW_NORMAL);
    SetControlFont(IDC_FULL_INSTALLATION, choiceFont_, 10, FW_BOLD);
    SetControlFont(IDC_CUSTOM_INSTALLATION, choiceFont_, 10, FW_BOLD);
    SetControlFont(IDC_HUB_REQUIRED_NOTE, noteFont_, 8, FW_NORMAL);

    // The descriptions take as many lines as their language needs; the header keeps the height
    // of the template and the rule its distance above the bottom.
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    // Taken before GrowTextsToFit may enlarge the dialog; OnPaint sizes the header and places the
    // rule from this value, so they keep the template's proportions.
    templateHeight_ = client.bottom;
    GrowTextsToFit(hwnd_, {IDC_FULL_INSTALLATION_TEXT, IDC_CUSTOM_INSTALLATION_TEXT, IDC_HUB_REQUIRED_NOTE});
    // Centred after the texts have grown, so the final size is what gets centred.
    CenterOverOwner(hwnd_);

    // Custom keeps the ticks passed in and only repaints the list; Full ticks every product,
    // overriding ticked_.
    if (custom_) {
        CheckRadio(IDC_CUSTOM_INSTALLATION);
        ::InvalidateRect(list_.hwnd(), nullptr, TRUE);
    } else {
        CheckRadio(IDC_FULL_INSTALLATION);
        list_.TickAll();
    }
}

void CInstallSettingsDlg::CheckRadio(int id) {
    ::CheckRadioButton(hwnd_, IDC_FULL_INSTALLATION, IDC_CUSTOM_INSTALLATION, id);
}

void CInstallSettingsDlg::OnProductBoxChanged(bool allTicked) {
    const int wanted = allTicked ? IDC_FULL_INSTALLATION : IDC_CUSTOM_INSTALLATION;
    // The radio button changes only when it differs; for example, unticking one product while Full
    // is selected switches to Custom.
    if (::IsDlgButtonChecked(hwnd_, wanted) != BST_CHECKED) CheckRadio(wanted);
}

void CInstallSettingsDlg::OnPaint() {
    PAINTSTRUCT paint = {};
    HDC dc = ::BeginPaint(hwnd_, &paint);
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    const int width = client.right, height = client.bottom;
    // A fifth of the template height: a 400-pixel template gives an 80-pixel header with the title
    // at y = 26.
    const int headerHeight = templateHeight_ / 5;
    header_.Draw(dc, RECT{0, 0, width, headerHeight}, HeaderArt::Settings);

    // 15 pixels at 96 DPI scaled to the screen (30 at 192 DPI); this is both the title's left edge
    // and the rule's margin on each side.
    const int x = ::MulDiv(15, ScreenDpi(LOGPIXELSX), 96);
    const std::wstring title = LoadResourceText(IDS_INSTALLATION_SETTINGS);
    // RestoreDC puts the original font and pen back before pen is destroyed at the end of the
    // scope.
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, titleFont_.get());
    ::SetTextColor(dc, kTitleColour);
    ::SetBkMode(dc, TRANSPARENT);
    ::TextOutW(dc, x, headerHeight / 3, title.c_str(), static_cast<int>(title.size()));

    // The rule stays 0.15 of the template height above the current bottom, so it moves down as the
    // texts grow: with height 460 and template 400, y = 400.
    const int y = height - static_cast<int>(0.15 * templateHeight_);
    UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, kRuleColour));
    ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, x, y, nullptr);
    ::LineTo(dc, width - x, y);
    ::RestoreDC(dc, saved);
    ::EndPaint(hwnd_, &paint);
}

INT_PTR CInstallSettingsDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                // Selecting Full ticks every product; selecting Custom only repaints the list.
                case IDC_FULL_INSTALLATION: list_.TickAll(); return TRUE;
                case IDC_CUSTOM_INSTALLATION: ::InvalidateRect(list_.hwnd(), nullptr, TRUE); return TRUE;
                case IDOK:
                    // The choice is read only here, before EndDialog, so Cancel and the close box
                    // leave choice_ at its defaults.
                    choice_.custom = ::IsDlgButtonChecked(hwnd_, IDC_CUSTOM_INSTALLATION) == BST_CHECKED;
                    choice_.unticked = list_.UntickedNames();
                    ::EndDialog(hwnd_, IDOK);
                    return TRUE;
                case IDCANCEL: ::EndDialog(hwnd_, IDCANCEL); return TRUE;
                default: return FALSE;
            }
        // wParam 1 means every product is ticked; any other value selects Custom.
        case kProductBoxChanged: OnProductBoxChanged(wParam == 1); return TRUE;
        case WM_PAINT: OnPaint(); return TRUE;
        // The returned brush paints the dialog and these controls; the text colour and background
        // colour set on the control DC match that brush.
        case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(background_.get());
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            ::SetTextColor(reinterpret_cast<HDC>(wParam), kTextColour);
            ::SetBkColor(reinterpret_cast<HDC>(wParam), kDialogBackground);
            return reinterpret_cast<INT_PTR>(background_.get());
        default: return FALSE;
    }
}

}  // namespace orva
