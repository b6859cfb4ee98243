/*
 * Runs modal popups built from a dialog resource. DoModal passes `this` to DialogBoxParamW, and
 * DialogProc hands each message to HandleMessage through RouteDialogMessage. On init the dialog is
 * centred, given icons and registered with the message loop. It is then made layered at alpha 0
 * and faded in by a 10 ms timer. OK, Cancel and the close button only start a fade-out timer, and
 * that timer's last tick calls EndDialog. Fade progress is kept per resource id in a static map,
 * not in the object.
 */
#include "ui/popup_dialog.h"

#include <commctrl.h>

#include <map>
#include <utility>

#include "res/resource.h"
#include "ui/dialog_proc.h"

namespace orva {

namespace {

constexpr UINT_PTR kFadeInTimer = 1;
constexpr UINT_PTR kFadeOutCancelTimer = 2;
constexpr UINT_PTR kFadeOutOkTimer = 3;
constexpr UINT kFadeTickMs = 10;

// Fade counters per dialog resource (fade-in, fade-out), shared by every popup on it.
std::pair<int, int>& FadeCounters(UINT resourceId) {
    // Entries are created on first use with fade-in 0 and fade-out 255, and they last for the
    // whole program.
    static std::map<UINT, std::pair<int, int>> counters;
    auto it = counters.find(resourceId);
    if (it == counters.end()) it = counters.emplace(resourceId, std::make_pair(0, 255)).first;
    return it->second;
}

void SetDialogIcons(HWND dialog) {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    // With LR_SHARED the system owns the icons, so they are not destroyed here.
    auto load = [module](int cx, int cy) {
        return static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(IDI_ORVA_INSTALLER), IMAGE_ICON,
                                               ::GetSystemMetrics(cx), ::GetSystemMetrics(cy), LR_SHARED));
    };
    ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(SM_CXICON, SM_CYICON)));
    ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load(SM_CXSMICON, SM_CYSMICON)));
}

}  // namespace

void CenterOverOwner(HWND dialog) {
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    RECT box = {}, area = {};
    ::GetWindowRect(dialog, &box);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    area = monitor.rcWork;
    RECT around = area;
    // When the owner is missing or hidden, `around` stays the work area, so the dialog is centred
    // on the monitor.
    if (owner != nullptr && ::IsWindowVisible(owner)) ::GetWindowRect(owner, &around);
    const int width = box.right - box.left, height = box.bottom - box.top;
    // Example: owner from 100 to 900 and dialog 400 wide gives x = 100 + (800 - 400) / 2 = 300.
    int x = around.left + ((around.right - around.left) - width) / 2;
    int y = around.top + ((around.bottom - around.top) - height) / 2;
    // Right and bottom are clamped before left and top, so a dialog larger than the work area ends
    // with its top-left corner inside it.
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CPopupDialogBase::DoModal(HWND owner) {
    return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId_), owner, DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CPopupDialogBase::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteDialogMessage(hwnd, message, wParam, lParam, &CPopupDialogBase::hwnd_, &CPopupDialogBase::HandleMessage);
}

INT_PTR CPopupDialogBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                // The timer id carries the result: the OK timer ends with 1 and the cancel timer
                // ends with 2.
                case IDOK: ::SetTimer(hwnd_, kFadeOutOkTimer, kFadeTickMs, nullptr); return TRUE;
                case IDCANCEL:
                case IDC_CLOSE_BUTTON: ::SetTimer(hwnd_, kFadeOutCancelTimer, kFadeTickMs, nullptr); return TRUE;
                case IDC_HELP_LINK:
                    if (HIWORD(wParam) == STN_CLICKED) OnHelpClick();
                    return TRUE;
                default: return FALSE;
            }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // TRUE is returned for every WM_NOTIFY, including ones that are not handled.
            if (header->idFrom == IDC_HELP_LINK && header->code == NM_CLICK) OnHelpClick();
            return TRUE;
        }
        case WM_TIMER: OnFadeTimer(wParam); return TRUE;
        case WM_DESTROY:
            // Undoes the registration made in OnInitDialog.
            if (CMessageLoop* loop = Module().GetMessageLoop()) {
                loop->RemoveMessageFilter(this);
                loop->RemoveIdleHandler(this);
            }
            return FALSE;
        default: return FALSE;
    }
}

void CPopupDialogBase::OnInitDialog() {
    CenterOverOwner(hwnd_);
    SetDialogIcons(hwnd_);
    if (CMessageLoop* loop = Module().GetMessageLoop()) {
        loop->AddMessageFilter(this);
        loop->AddIdleHandler(this);
    }
    OnInitHook();
    ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd_, 0, 0, LWA_ALPHA);
    ::SetTimer(hwnd_, kFadeInTimer, kFadeTickMs, nullptr);
    SetupTexts();
    // The texts may have grown the dialog.
    CenterOverOwner(hwnd_);
}

void CPopupDialogBase::OnFadeTimer(UINT_PTR timer) {
    std::pair<int, int>& counters = FadeCounters(resourceId_);
    if (timer == kFadeInTimer) {
        ::SetLayeredWindowAttributes(hwnd_, 0, static_cast<BYTE>(counters.first), LWA_ALPHA);
        // The alpha steps through 0, 10, … 250; the next value, 260, passes 254, so alpha is set
        // to 255 and the counter goes back to 0 for the next popup on this resource.
        counters.first += 10;
        if (counters.first > 254) {
            counters.first = 0;
            ::KillTimer(hwnd_, kFadeInTimer);
            ::SetLayeredWindowAttributes(hwnd_, 0, 255, LWA_ALPHA);
        }
        return;
    }
    if (timer != kFadeOutCancelTimer && timer != kFadeOutOkTimer) return;
    const int shown = counters.second;
    ::SetLayeredWindowAttributes(hwnd_, 0, static_cast<BYTE>(shown < 0 ? 0 : shown), LWA_ALPHA);
    counters.second -= 10;
    // The fade-out shows 255, 245, … 15 and then 5; at 5 the timer stops, the counter returns to
    // 255 and the dialog ends.
    if (shown <= 10) {
        ::KillTimer(hwnd_, timer);
        counters.second = 255;
        ::EndDialog(hwnd_, timer == kFadeOutOkTimer ? 1 : 2);
    }
}

}  // namespace orva
