// The start of an installation or uninstallation: the Install Now / Uninstall button, also
// pressed automatically by "/accepteula" and silent runs.
//
// Still to come: the running-applications, free-space, permission and Windows-version checks,
// the user's choices, the system report and the configuration fetch that leads to the plan.
#include "flow/main_dlg.h"

namespace orva {

void CMainDlg::OnStartButton() {}

}  // namespace orva
