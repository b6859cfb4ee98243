#include "ui/text_fit.h"

#include <string>

#include "ui/child_rect.h"

namespace orva {

SIZE NeededTextSize(HWND control) {
    RECT client = {};
    ::GetClientRect(control, &client);
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(control, &text[0], length + 1)));
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if ((::GetWindowLongPtrW(control, GWL_STYLE) & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;

    HDC dc = ::GetDC(control);
    if (dc == nullptr) return SIZE{};
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    RECT measured = {0, 0, client.right, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format);
    if (previous != nullptr) ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return SIZE{measured.right, measured.bottom};
}

int GrowTextsToFit(HWND dialog, std::initializer_list<int> ids) {
    int grown = 0;
    for (int id : ids) {
        HWND control = ::GetDlgItem(dialog, id);
        if (control == nullptr) continue;
        const RECT box = ChildRect(dialog, id);
        const int extra = NeededTextSize(control).cy - (box.bottom - box.top);
        if (extra <= 0) continue;
        for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT rect = {};
            ::GetWindowRect(child, &rect);
            ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
            if (child == control || rect.top < box.bottom) continue;
            ::SetWindowPos(child, nullptr, rect.left, rect.top + extra, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::SetWindowPos(control, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + extra,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        grown += extra;
    }
    if (grown > 0) {
        RECT window = {};
        ::GetWindowRect(dialog, &window);
        ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + grown,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return grown;
}

}  // namespace orva
