/*
 * Shows the feedback form. It has four caption labels and an "Installer.log" link drawn by
 * CCustomImageCheckCtrlT, four edit fields and a Send button. A 100 ms timer checks the fields
 * with ReportFormComplete and keeps Send enabled only while the form is complete. OnSend checks
 * again, copies the fields into the public name, email, subject and message, and sets sent.
 * DoModal returns sent, so Cancel, the close box and a failed dialog all give false.
 * FitLabelColumn widens the label column, shifts the fields and widens the window when a caption
 * needs more room.
 */
#include "ui/report_dlg.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/installer_log.h"
#include "base/ui_strings.h"
#include "res/resource.h"
#include "ui/child_rect.h"
#include "ui/report_form.h"
#include "ui/dialog_proc.h"
#include "ui/popup_dialog.h"
#include "ui/segoe_font.h"

namespace orva {

namespace {

constexpr UINT_PTR kValidationTimer = 1001;
constexpr UINT kValidationPeriodMs = 100;
// At 96 DPI, 10 pt gives MulDiv(10, 96, 72) = 13, so lfHeight is -13; at 144 DPI it is -20.
constexpr int kLabelPoints = 10;

// The field captions, each with its text (direct path).
const std::pair<int, unsigned int> kLabels[] = {
    {IDC_REPORT_NAME_LABEL, IDS_FEEDBACK_NAME},
    {IDC_REPORT_EMAIL_LABEL, IDS_FEEDBACK_EMAIL},
    {IDC_REPORT_SUBJECT_LABEL, IDS_FEEDBACK_SUBJECT},
    {IDC_REPORT_MESSAGE_LABEL, IDS_FEEDBACK_MESSAGE},
};

// The dialog's font at the label size, underlined or not.
LOGFONTW LabelFont(HWND dialog, bool underline) {
    LOGFONTW font = {};
    HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    // DEFAULT_GUI_FONT is used when the dialog has no font or it cannot be read; only height,
    // width and underline are changed from it.
    if (dialogFont == nullptr || ::GetObjectW(dialogFont, sizeof(font), &font) == 0) {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    }
    font.lfHeight = -::MulDiv(kLabelPoints, ScreenDpi(), 72);
    // Width 0 lets the font mapper pick a width that matches the new height.
    font.lfWidth = 0;
    font.lfUnderline = underline ? TRUE : FALSE;
    return font;
}

}  // namespace

bool CReportDlg::DoModal(HWND owner) {
    sent = false;
    const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_REPORT_DLG), owner,
                                             DialogProc, reinterpret_cast<LPARAM>(this));
    // -1 means the dialog could not be created; sent stays false.
    if (result == -1) LogError(L"report form could not be shown, error %lu", ::GetLastError());
    return sent;
}

INT_PTR CALLBACK CReportDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteDialogMessage(hwnd, message, wParam, lParam, &CReportDlg::hwnd_, &CReportDlg::HandleMessage);
}

INT_PTR CReportDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                OnSend();
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(hwnd_, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE: ::EndDialog(hwnd_, IDCANCEL); return TRUE;
        case WM_TIMER:
            // Other timer ids are ignored but still reported as handled.
            if (wParam == kValidationTimer) OnValidationTick();
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            ::SetBkColor(reinterpret_cast<HDC>(wParam), kPageBackground);
            return reinterpret_cast<INT_PTR>(background_.get());
        case WM_DESTROY: ::KillTimer(hwnd_, kValidationTimer); return FALSE;
        default: return FALSE;
    }
}

void CReportDlg::OnInitDialog() {
    background_.reset(::CreateSolidBrush(kPageBackground));

    const LOGFONTW labelFont = LabelFont(hwnd_, false);
    // labels_[i] pairs with kLabels[i], and there are four of each.
    for (size_t i = 0; i < 4; ++i) {
        CCustomImageCheckCtrlT& label = labels_[i];
        label.labelMode = true;
        label.plainLabel = true;
        label.textColour = 0;
        label.background = kPageBackground;
        label.border = kPageBackground;
        HWND control = ::GetDlgItem(hwnd_, kLabels[i].first);
        ::SetWindowTextW(control, LoadResourceText(kLabels[i].second).c_str());
        // The font is set only on a label that attached.
        if (label.Attach(control)) label.SetFont(labelFont);
    }

    attachment_.labelMode = true;
    attachment_.centreByMeasure = true;
    attachment_.logLink = true;
    attachment_.textColour = kLinkBlue;
    attachment_.background = kPageBackground;
    attachment_.border = kPageBackground;
    HWND link = ::GetDlgItem(hwnd_, IDC_REPORT_ATTACHMENT);
    ::SetWindowTextW(link, L"Installer.log");
    if (attachment_.Attach(link)) attachment_.SetFont(LabelFont(hwnd_, true));
    ::ShowWindow(link, SW_SHOW);

    HWND send = ::GetDlgItem(hwnd_, IDOK);
    ::EnableWindow(send, FALSE);
    sendButton_.Attach(send);
    // The column is fitted before centring, so the centring uses the final window size.
    FitLabelColumn();
    CenterOverOwner(hwnd_);
    ::SetTimer(hwnd_, kValidationTimer, kValidationPeriodMs, nullptr);
}

void CReportDlg::FitLabelColumn() {
    int widest = 0;
    for (CCustomImageCheckCtrlT& label : labels_) {
        SIZE needed = {};
        // A label whose extent cannot be measured does not count toward the widest.
        if (label.NeededTextExtent(&needed)) widest = std::max<int>(widest, needed.cx);
    }
    const RECT column = ChildRect(hwnd_, IDC_REPORT_NAME_LABEL);
    // Example: widest 120 and column 90 give extra 30. Labels, message and link widen by 30, the
    // three single-line edits move right by 30, Send moves 15 to stay centred, and the window
    // grows by 30.
    const int extra = widest - (column.right - column.left);
    // When every caption fits, nothing moves.
    if (extra <= 0) return;
    const auto move = [this](int id, int dx, int widen) {
        const RECT rect = ChildRect(hwnd_, id);
        ::SetWindowPos(::GetDlgItem(hwnd_, id), nullptr, rect.left + dx, rect.top, rect.right - rect.left + widen,
                       rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (const auto& [id, text] : kLabels) move(id, 0, extra);
    for (int id : {IDC_REPORT_NAME, IDC_REPORT_EMAIL, IDC_REPORT_SUBJECT}) move(id, extra, 0);
    for (int id : {IDC_REPORT_MESSAGE, IDC_REPORT_ATTACHMENT}) move(id, 0, extra);
    move(IDOK, extra / 2, 0);
    RECT window = {};
    ::GetWindowRect(hwnd_, &window);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + extra, window.bottom - window.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring CReportDlg::FieldText(int id) const {
    HWND edit = ::GetDlgItem(hwnd_, id);
    const int length = ::GetWindowTextLengthW(edit);
    // Empty or missing fields return an empty string without allocating a buffer.
    if (length <= 0) return std::wstring();
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    const int read = ::GetWindowTextW(edit, text.data(), length + 1);
    // Only the characters actually read are kept, which may be fewer than the length reported.
    return std::wstring(text.data(), read > 0 ? static_cast<size_t>(read) : 0);
}

void CReportDlg::OnValidationTick() {
    const bool complete = ReportFormComplete(FieldText(IDC_REPORT_NAME), FieldText(IDC_REPORT_EMAIL),
                                             FieldText(IDC_REPORT_SUBJECT), FieldText(IDC_REPORT_MESSAGE));
    HWND send = ::GetDlgItem(hwnd_, IDOK);
    // The button is changed only when its state differs, so the 100 ms tick does not repaint Send
    // every time.
    if ((::IsWindowEnabled(send) != FALSE) != complete) {
        ::EnableWindow(send, complete ? TRUE : FALSE);
        ::InvalidateRect(send, nullptr, TRUE);
    }
}

void CReportDlg::OnSend() {
    // Enter in a single-line edit also presses the default button: only a complete form is sent.
    const std::wstring nameText = FieldText(IDC_REPORT_NAME);
    const std::wstring emailText = FieldText(IDC_REPORT_EMAIL);
    const std::wstring messageText = FieldText(IDC_REPORT_MESSAGE);
    const std::wstring subjectText = FieldText(IDC_REPORT_SUBJECT);
    // An incomplete form leaves the dialog open and nothing stored.
    if (!ReportFormComplete(nameText, emailText, subjectText, messageText)) return;
    name = nameText;
    email = emailText;
    message = messageText;
    subject = subjectText;
    sent = true;
    ::EndDialog(hwnd_, IDOK);
}

}  // namespace orva
