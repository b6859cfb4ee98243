#include "base/installer_log.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "package/install_worker.h"

namespace orva {

DWORD RunInstallWorker(LPVOID mainDlg, const wchar_t* name, WorkerResult (*work)(const WorkerInput&)) {
    LogDebug(L"%s Enter", name);
    auto* dlg = static_cast<CMainDlg*>(mainDlg);
    WorkerInput input;
    input.action = dlg->currentAction;
    input.installFolder = dlg->installFolder;
    input.progressMode = dlg->progressMode;
    const WorkerResult result = work(input);
    ::PostMessageW(dlg->hwnd(), WM_INSTALL_COMPLETE, static_cast<WPARAM>(result.status),
                   static_cast<LPARAM>(result.result));
    LogDebug(L"%s Leave", name);
    return 0;
}

}  // namespace orva
