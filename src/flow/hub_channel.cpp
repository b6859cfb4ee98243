// The hub's command channel: WM_COPYDATA commands in worker mode and the replies to the hub.
//
// Still to come: the commands, their action lists and every reply. Until then commands are
// not taken and replies are not sent; the steps already call ReplyToHub where they answer.
#include "flow/main_dlg.h"

namespace orva {

BOOL CMainDlg::OnCopyData(HWND, const COPYDATASTRUCT*) { return FALSE; }

void CMainDlg::ReplyToHub(int, const std::wstring&, int) {}

}  // namespace orva
