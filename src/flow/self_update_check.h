// The update check's worker thread. It reads the hub settings file, asks the web service, and
// reports to the window only by posting WM_SET_PROGRESS and one of WM_SELFUPDATE_RUN,
// WM_SELFUPDATE_CHECK_DONE and WM_SELFUPDATE_CHECK_FAILED (main_dlg_messages.h).
//
// WM_SELFUPDATE_RUN carries the offer as a SelfUpdateOffer allocated with new in wParam (the
// archive's address and version together with its digests); the receiver takes it over with
// TakeOffer and frees it. lParam is 0.
#pragma once

#include <windows.h>

#include <memory>

#include "flow/self_update_reply.h"

namespace orva {

// Starts the check on a new detached thread; false when the thread could not be started.
bool StartUpdateCheckThread(HWND window);

// The offer of a WM_SELFUPDATE_RUN message, owned by the caller from here on.
std::unique_ptr<SelfUpdateOffer> TakeOffer(WPARAM wParam);

}  // namespace orva
