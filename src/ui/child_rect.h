// Where a dialog's control sits, in its parent's client coordinates.
#pragma once

#include <windows.h>

namespace orva {

// The control's window rectangle in the parent's client coordinates; empty when the parent has
// no control with the id.
inline RECT ChildRect(HWND parent, int id) {
    RECT rect = {};
    HWND child = ::GetDlgItem(parent, id);
    if (child == nullptr || !::GetWindowRect(child, &rect)) return RECT{};
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace orva
