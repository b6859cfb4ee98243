// The hub's command channel (codes in hub_protocol.h). Commands are not taken and replies are
// not sent; the steps call ReplyToHub where they answer.
#include "flow/main_dlg.h"

namespace orva {

BOOL CMainDlg::OnCopyData(HWND, const COPYDATASTRUCT*) { return FALSE; }

void CMainDlg::ReplyToHub(hub::Reply, const std::wstring&, int) {}

}  // namespace orva
