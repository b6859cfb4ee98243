/*
 * Runs the update check on a worker thread, which reaches the window only through posted messages.
 * StartUpdateCheckThread hands the thread a heap record holding the window, and the thread handle
 * is closed when StartUpdateCheckThread returns. The thread frees that record, requests the check
 * address and reports progress 0, 50 and 100. It then posts an offer, a done message, or a failure
 * carrying the HTTP status. An offer travels as a heap pointer in wParam, which the window
 * reclaims with TakeOffer.
 */
#include "flow/self_update_check.h"

#include <process.h>

#include <string>

#include "base/installer_log.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "base/unique_handle.h"
#include "base/version_utils.h"
#include "flow/main_dlg_messages.h"
#include "net/service_endpoints.h"
#include "net/web_api_helper.h"

namespace orva {

namespace {

// The start record of the thread, built on the window's thread.
struct UpdateCheckStart {
    HWND window = nullptr;
};

void PostOffer(HWND window, const SelfUpdateOffer& offer) {
    auto record = std::make_unique<SelfUpdateOffer>(offer);
    // The record is released only after a successful post. If posting fails, the unique_ptr frees
    // it here and the window never sees it.
    if (::PostMessageW(window, WM_SELFUPDATE_RUN, reinterpret_cast<WPARAM>(record.get()), 0)) record.release();
}

unsigned __stdcall UpdateCheckThreadProc(void* parameter) {
    // Owning the record first frees it on every return path.
    const std::unique_ptr<UpdateCheckStart> start(static_cast<UpdateCheckStart*>(parameter));
    const HWND window = start->window;

    const std::wstring address = UpdateCheckAddress();
    LogInfo(L"Start Update Check - url: %s", address.c_str());
    ::PostMessageW(window, WM_SET_PROGRESS, 0, 0);

    std::wstring headers;
    std::string body;
    if (!WebAPIHelper::Request(address, std::string(), headers, body, L"Get", std::wstring())) {
        // The status comes from WebAPIHelper's static field, read right after the request.
        const int status = WebAPIHelper::httpStatusCode;
        LogDebug(L"Request update check returns false : %s", Utf8ToWide(body).c_str());
        ::PostMessageW(window, WM_SELFUPDATE_CHECK_FAILED, static_cast<WPARAM>(status), 0);
        return 0;
    }
    // This status is kept for a Failed reply, so that failure reports the code of a request that
    // did succeed, such as 200. The window treats any status below 400 as retryable.
    const int status = WebAPIHelper::httpStatusCode;
    ::PostMessageW(window, WM_SET_PROGRESS, 50, 0);

    SelfUpdateOffer offer;
    switch (ReadUpdateCheckReply(body, kInstallerVersion, Settings().serviceOrigin, offer)) {
        case UpdateCheckOutcome::Failed:
            ::PostMessageW(window, WM_SELFUPDATE_CHECK_FAILED, static_cast<WPARAM>(status), 0);
            break;
        case UpdateCheckOutcome::Update:
            ::PostMessageW(window, WM_SET_PROGRESS, 100, 0);
            PostOffer(window, offer);
            break;
        case UpdateCheckOutcome::NoUpdate:
            ::PostMessageW(window, WM_SELFUPDATE_CHECK_DONE, 0, 0);
            break;
    }
    return 0;
}

}  // namespace

bool StartUpdateCheckThread(HWND window) {
    auto start = std::make_unique<UpdateCheckStart>();
    start->window = window;
    UniqueHandle thread(reinterpret_cast<HANDLE>(
        ::_beginthreadex(nullptr, 0, UpdateCheckThreadProc, start.get(), 0, nullptr)));
    // Without a thread, the record is still owned here and freed on return; with one, the handle
    // is closed when it leaves scope.
    if (!thread) return false;
    start.release();  // the thread frees it
    return true;
}

std::unique_ptr<SelfUpdateOffer> TakeOffer(WPARAM wParam) {
    return std::unique_ptr<SelfUpdateOffer>(reinterpret_cast<SelfUpdateOffer*>(wParam));
}

}  // namespace orva
