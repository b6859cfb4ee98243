// The welcome pages of the main window: the licence box that unlocks the main button and the
// check boxes of the settings area.
#include <windows.h>

#include "flow/main_dlg.h"
#include "res/resource.h"

namespace orva {

void CMainDlg::OnCheckBoxClicked(int id) {
    HWND box = ::GetDlgItem(hwnd_, id);
    const bool checked = ::SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED;
    ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (id != IDC_EULA_ACCEPT) return;
    HWND installButton = ::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON);
    ::EnableWindow(installButton, checked ? TRUE : FALSE);
    ::InvalidateRect(installButton, nullptr, TRUE);
}

}  // namespace orva
