#pragma once

#include <windows.h>

namespace orva {

// The dialog procedure of a dialog object: WM_INITDIALOG's lParam carries the object, which is
// kept in DWLP_USER and hears every message from then on through `handle`. Its `window` member
// holds the dialog's handle from WM_INITDIALOG until WM_NCDESTROY.
template <class Dialog>
INT_PTR RouteDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HWND Dialog::*window,
                           INT_PTR (Dialog::*handle)(UINT, WPARAM, LPARAM)) {
    Dialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        self->*window = hwnd;
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    } else {
        self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    if (self == nullptr) return FALSE;
    const INT_PTR handled = (self->*handle)(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->*window = nullptr;
    }
    return handled;
}

}  // namespace orva
