/*
 * Lists the still-running suite programs from scanner_ and, on OK, runs either the Closer or a
 * rescan on worker_. When done, the worker posts kWorkDoneMessage to the dialog window. OnWorkDone
 * then runs on the UI thread, joins the worker, copies the rescan results into scanner_, and
 * either ends the dialog or refreshes the list. cancel_ is the only flag shared with the worker.
 * busy_ keeps OK and the radio buttons disabled while work runs. DoModal and the destructor both
 * join the worker.
 */
#include "ui/process_check_dlg.h"

#include "base/installer_log.h"
#include "base/ui_strings.h"
#include "res/resource.h"
#include "ui/dialog_proc.h"
#include "ui/segoe_font.h"

namespace orva {

namespace {

// Posted by the worker: wParam is the work (0 close, 1 rescan), lParam 1 when it completed.
constexpr UINT kWorkDoneMessage = WM_APP + 0x51;

// These controls get the Segoe UI font in OnInitDialog.
constexpr int kTextControls[] = {IDC_PROCESS_MESSAGE, IDC_PROCESS_LIST, IDC_PROCESS_AUTOMATIC,
                                 IDC_PROCESS_MANUAL,  IDC_PROCESS_OK,   IDC_PROCESS_CANCEL};

}  // namespace

CProcessCheckDlg::CProcessCheckDlg(RunningAppScanner& scanner, Closer closer)
    : scanner_(scanner), closer_(std::move(closer)) {}

CProcessCheckDlg::~CProcessCheckDlg() {
    // cancel_ is set before the join so that a running Closer can stop early instead of holding up
    // destruction.
    cancel_ = true;
    worker_.Join();
}

INT_PTR CProcessCheckDlg::DoModal(HWND owner) {
    const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROCESS_CHECK), owner,
                                             DialogProc, reinterpret_cast<LPARAM>(this));
    worker_.Join();
    // Only 1 stays 1; 2, and -1 from a failed dialog creation, both become 2.
    return result == 1 ? 1 : 2;
}

INT_PTR CALLBACK CProcessCheckDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteDialogMessage(hwnd, message, wParam, lParam, &CProcessCheckDlg::hwnd_,
                              &CProcessCheckDlg::HandleMessage);
}

INT_PTR CProcessCheckDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_PROCESS_OK || LOWORD(wParam) == IDOK) {
                OnOk();
                return TRUE;
            }
            if (LOWORD(wParam) == IDC_PROCESS_CANCEL || LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            OnCancel();
            return TRUE;
        case kWorkDoneMessage:
            // wParam 0 means Close and anything else means Rescan; lParam 1 means the work
            // completed.
            OnWorkDone(wParam == 0 ? Work::Close : Work::Rescan, lParam == 1);
            return TRUE;
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<INT_PTR>(whiteBrush_.get());
        case WM_PAINT: {
            PAINTSTRUCT paint;
            ::BeginPaint(hwnd_, &paint);
            ::EndPaint(hwnd_, &paint);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void CProcessCheckDlg::OnInitDialog() {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    HICON icon = ::LoadIconW(module, MAKEINTRESOURCEW(IDI_ORVA_INSTALLER));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SetWindowTextW(hwnd_, L"Orva Installer");

    whiteBrush_.reset(::CreateSolidBrush(RGB(255, 255, 255)));
    // An 8 pt font at 96 DPI is MulDiv(8, 96, 72) = 11 pixels, so the height is -11; a negative
    // height picks the font by character height.
    const int height = -::MulDiv(8, ScreenDpi(), 72);
    font_.reset(::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
    for (int id : kTextControls) {
        ::SendDlgItemMessageW(hwnd_, id, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    }

    ::SetDlgItemTextW(hwnd_, IDC_PROCESS_MESSAGE, LoadResourceText(IDS_CLOSE_APPLICATIONS_LIST).c_str());
    ::SetDlgItemTextW(hwnd_, IDC_PROCESS_AUTOMATIC, LoadResourceText(IDS_CLOSE_APPLICATIONS_AUTOMATICALLY).c_str());
    ::SetDlgItemTextW(hwnd_, IDC_PROCESS_MANUAL, LoadResourceText(IDS_APPLICATIONS_CLOSED_MANUALLY).c_str());
    ::SetDlgItemTextW(hwnd_, IDC_PROCESS_OK, LoadResourceText(IDS_OK).c_str());
    ::SetDlgItemTextW(hwnd_, IDC_PROCESS_CANCEL, LoadResourceText(IDS_CANCEL).c_str());
    ::CheckRadioButton(hwnd_, IDC_PROCESS_AUTOMATIC, IDC_PROCESS_MANUAL, IDC_PROCESS_AUTOMATIC);
    choice = 0;
    FillList();
}

void CProcessCheckDlg::FillList() {
    HWND list = ::GetDlgItem(hwnd_, IDC_PROCESS_LIST);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& name : scanner_.running) {
        const LRESULT index = ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // Each item's data is set to its own index.
        if (index >= 0) ::SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), index);
    }
}

void CProcessCheckDlg::SetBusy(bool busy) {
    busy_ = busy;
    // Cancel is left out, so it stays usable while work runs.
    for (int id : {IDC_PROCESS_OK, IDC_PROCESS_AUTOMATIC, IDC_PROCESS_MANUAL}) {
        ::EnableWindow(::GetDlgItem(hwnd_, id), busy ? FALSE : TRUE);
    }
}

void CProcessCheckDlg::OnOk() {
    if (busy_) return;
    const bool automatic = ::IsDlgButtonChecked(hwnd_, IDC_PROCESS_AUTOMATIC) == BST_CHECKED;
    StartWork(automatic ? Work::Close : Work::Rescan);
}

void CProcessCheckDlg::OnCancel() {
    if (!busy_) {
        ::EndDialog(hwnd_, 2);
        return;
    }
    // The worker sees the flag within a moment and reports; the dialog ends then.
    cancel_ = true;
    ::EnableWindow(::GetDlgItem(hwnd_, IDC_PROCESS_CANCEL), FALSE);
}

void CProcessCheckDlg::StartWork(Work work) {
    // Any earlier worker is joined before worker_ is started again.
    worker_.Join();
    SetBusy(true);
    // The worker fills only rescan_, seeded with the known names; scanner_ changes only in
    // OnWorkDone, on the UI thread.
    rescan_.knownNames = scanner_.knownNames;
    HWND window = hwnd_;
    worker_.Start([this, work, window] {
        bool completed = true;
        if (work == Work::Close) {
            // The Closer gets cancel_, so a Cancel pressed during closing can stop it.
            completed = closer_(cancel_);
        } else {
            EnableDebugPrivilege();
            ScanRunningSuiteApps(rescan_);
        }
        ::PostMessageW(window, kWorkDoneMessage, work == Work::Close ? 0 : 1, completed ? 1 : 0);
    });
}

void CProcessCheckDlg::OnWorkDone(Work work, bool completed) {
    worker_.Join();
    // A cancel overrides any result, so the dialog ends with 2 whichever work finished.
    if (cancel_) {
        ::EndDialog(hwnd_, 2);
        return;
    }
    if (work == Work::Close) {
        // choice becomes 1 for Close work even when it did not complete; only the dialog result
        // depends on completed.
        choice = 1;
        ::EndDialog(hwnd_, completed ? 1 : 2);
        return;
    }
    scanner_.running = rescan_.running;
    scanner_.chromeSeen = rescan_.chromeSeen;
    // An empty rescan means the user closed everything by hand, so installation may go on with 1.
    if (scanner_.running.empty()) {
        ::EndDialog(hwnd_, 1);
        return;
    }
    // Programs are still running: the list is refreshed and the controls enabled again for another
    // try.
    FillList();
    SetBusy(false);
}

}  // namespace orva
