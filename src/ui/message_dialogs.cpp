/*
 * Sets up and runs the installer's small modal dialogs, all built on CPopupDialogBase. Each fills
 * in its texts in SetupTexts and then fits its controls and buttons to them. CErrorDlg reads its
 * message, title, captions and help switch from public fields set before DoModal.
 * ConfirmationPopup and AskRestartNow wrap dialogs into single calls. RestartWindows enables the
 * shutdown privilege for this process and then asks Windows to reboot.
 */
#include "ui/message_dialogs.h"


#include "base/installer_options.h"
#include "base/settings.h"
#include "base/unique_handle.h"
#include "res/resource.h"
#include "base/ui_strings.h"
#include "ui/child_rect.h"
#include "ui/link_opener.h"
#include "ui/segoe_font.h"
#include "ui/text_fit.h"

namespace orva {

namespace {

// Used both as the title of the unsupported-Windows dialog and as the replacement for its
// [PRODUCTNAME] placeholder.
constexpr wchar_t kCaption[] = L"Orva Installer";
constexpr DWORD kReasonApplicationInstallationPlanned = 0x80040002;

void SetItemText(HWND dialog, int id, const std::wstring& text) { ::SetDlgItemTextW(dialog, id, text.c_str()); }

// The message static has the id -1, which GetDlgItem cannot tell from others: take the first
// static that is not the help link.
HWND MessageStatic(HWND dialog) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Sixteen characters hold "Static" with room to spare; a longer class name is cut short
        // and so never matches.
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, 16);
        // The class comparison ignores case. The function returns nullptr when the dialog has no
        // such static.
        if (::lstrcmpiW(className, L"Static") == 0 && ::GetDlgCtrlID(child) != IDC_HELP_LINK) return child;
    }
    return nullptr;
}

}  // namespace

CErrorDlg::CErrorDlg() : CPopupDialogBase(IDD_MESSAGE_DLG) {}

void CErrorDlg::SetupTexts() {
    ::SetWindowTextW(MessageStatic(hwnd_), message.c_str());
    ::SetWindowTextW(hwnd_, title.c_str());
    SetItemText(hwnd_, IDOK, okText);
    SetItemText(hwnd_, IDCANCEL, cancelText);
    HWND link = ::GetDlgItem(hwnd_, IDC_HELP_LINK);
    // Without help, the link is hidden and the texts are fitted without it.
    if (!showHelp) {
        ::ShowWindow(link, SW_HIDE);
        FitTexts();
        return;
    }
    // A negative height asks for the character height: 9 points at 96 DPI gives -12.
    const int height = -::MulDiv(9, ScreenDpi(), 72);
    // The font is created once per dialog object and reused if SetupTexts runs again.
    if (!linkFont_) {
        linkFont_.reset(::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
    }
    helpLink_.linkStyle = kSingleLinkStyle;
    helpLink_.Attach(link);
    ::SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_.get()), TRUE);
    // The same underlined 9-point font serves as the link span's font, so the whole line draws in
    // one face.
    helpLink_.SetLinkFont(static_cast<HFONT>(linkFont_.get()));
    ::SetWindowTextW(link, LoadResourceText(IDS_GET_HELP).c_str());
    ::ShowWindow(link, SW_SHOW);
    FitTexts();
}

void CErrorDlg::FitTexts() {
    HWND link = ::GetDlgItem(hwnd_, IDC_HELP_LINK);
    // The link is passed as nullptr when hidden, so it takes no room.
    GrowControlsToFit(hwnd_, {MessageStatic(hwnd_), showHelp ? link : nullptr});
    FitButtonRow(hwnd_, {IDOK, IDCANCEL});
}

void CErrorDlg::OnHelpClick() {
    // LANGID 1031 gets the query with lang=de; every other language, including the default 1033,
    // gets the other query.
    const std::wstring query = language == 1031 ? L"?p=42685&lang=de" : L"?p=42683";
    OpenLink(hwnd_, Settings().knowledgeBase + query);
}

CErrorDlg_OS::CErrorDlg_OS() : CPopupDialogBase(IDD_MESSAGE_DLG) {}

void CErrorDlg_OS::OnInitHook() {
    ::ShowWindow(::GetDlgItem(hwnd_, IDCANCEL), SW_HIDE);
    ::ShowWindow(::GetDlgItem(hwnd_, IDC_HELP_LINK), SW_HIDE);
    HWND button = ::GetDlgItem(hwnd_, IDOK);
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    const RECT box = ChildRect(hwnd_, IDOK);
    // Centres the button horizontally: a client 300 wide and a button 80 wide give left 110. The
    // top stays where the template puts it.
    const int left = (client.right + box.left - box.right) / 2;
    ::SetWindowPos(button, nullptr, left, box.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CErrorDlg_OS::SetupTexts() {
    std::wstring text = TableText(IDS_UNSUPPORTED_WINDOWS);
    ReplaceAll(text, L"[PRODUCTNAME]", kCaption);
    ::SetWindowTextW(MessageStatic(hwnd_), text.c_str());
    SetItemText(hwnd_, IDOK, TableText(IDS_CLOSE));
    ::SetWindowTextW(hwnd_, kCaption);
    GrowControlsToFit(hwnd_, {MessageStatic(hwnd_)});
    FitButtonRow(hwnd_, {IDOK});
}

CRestartDlg::CRestartDlg() : CPopupDialogBase(IDD_RESTART_DLG) {}

void CRestartDlg::SetupTexts() {
    SetItemText(hwnd_, IDOK, TableText(IDS_RESTART_NOW));
    SetItemText(hwnd_, IDCANCEL, TableText(IDS_RESTART_LATER));
    SetItemText(hwnd_, IDC_RESTART_TEXT, TableText(IDS_RESTART_REQUIRED));
    ::SetWindowTextW(hwnd_, L"");
    GrowTextsToFit(hwnd_, {IDC_RESTART_TEXT});
    FitButtonRow(hwnd_, {IDOK, IDCANCEL});
}

INT_PTR ConfirmationPopup(HWND owner, const std::wstring& message, const std::wstring& title) {
    // Only a silent value of exactly 1 skips the dialog; any other value still shows it.
    if (Options().silent == 1) return 0;
    CErrorDlg dialog;
    dialog.message = message;
    dialog.title = title;
    dialog.okText = TableText(IDS_OK);
    dialog.cancelText = TableText(IDS_CANCEL);
    return dialog.DoModal(owner);
}

bool AskRestartNow(HWND owner) {
    CRestartDlg dialog;
    // Any result other than 1 counts as not restarting now.
    return dialog.DoModal(owner) == 1;
}

void RestartWindows() {
    UniqueHandle token;
    // The privilege is only adjusted when the token opens and the privilege name resolves;
    // ExitWindowsEx is called in either case.
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) {
        TOKEN_PRIVILEGES privileges = {};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
            ::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
        }
    }
    ::ExitWindowsEx(EWX_REBOOT, kReasonApplicationInstallationPlanned);
}

}  // namespace orva
