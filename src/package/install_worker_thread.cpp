/*
 * Runs a worker body on its thread's start record and posts the status and result to the window.
 */
#include <memory>

#include "base/installer_log.h"
#include "package/install_worker.h"

namespace orva {

DWORD RunInstallWorker(LPVOID start, const wchar_t* name, WorkerResult (*work)(const WorkerInput&)) {
    LogDebug(L"%s Enter", name);
    // The unique_ptr deletes the start record on return, after the post has read window and
    // doneMessage.
    const std::unique_ptr<WorkerStart> record(static_cast<WorkerStart*>(start));
    const WorkerResult result = work(record->input);
    ::PostMessageW(record->window, record->doneMessage, static_cast<WPARAM>(result.status),
                   static_cast<LPARAM>(result.result));
    LogDebug(L"%s Leave", name);
    return 0;
}

}  // namespace orva
