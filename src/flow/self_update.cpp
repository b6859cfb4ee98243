// Self-update: asking the web service for a newer installer and handing over to it.
//
// Still to come with the web service client: the check thread, the archive download, unpacking
// and starting the newer installer with "/noselfupdate". Until then the check is not started
// and the messages of a finished check leave the window on its page.
#include "flow/main_dlg.h"

namespace orva {

void CMainDlg::StartSelfUpdateCheck() {}

void CMainDlg::OnSelfUpdateMessage(UINT, WPARAM, LPARAM) {}

}  // namespace orva
