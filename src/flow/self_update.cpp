// Self-update: the check is not started, and the messages of a finished check leave the window
// on its page.
#include "flow/main_dlg.h"

namespace orva {

void CMainDlg::StartSelfUpdateCheck() {}

void CMainDlg::OnSelfUpdateMessage(UINT, WPARAM, LPARAM) {}

}  // namespace orva
