/*
 * Checks laid-out windows for clipped text and overlapping controls. TextMisfits collects every
 * descendant, skips those hidden by their own style or an ancestor's, and asks NeededControlExtent
 * for the size each text needs. It compares that size with the client area the parents leave
 * visible. Overlaps compares the window rectangles of the listed controls in pairs. Both return
 * one line per finding, so a test can print the whole result.
 */
#include "support/text_fit_check.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "ui/text_fit.h"

namespace orva::test {

namespace {

bool ShownBelow(HWND window, HWND child) {
    // The walk goes up from the child and stops at the window, so the window's own visibility does
    // not count.
    for (HWND at = child; at != nullptr && at != window; at = ::GetParent(at)) {
        if ((::GetWindowLongPtrW(at, GWL_STYLE) & WS_VISIBLE) == 0) return false;
    }
    return true;
}

// The control's client area in screen coordinates, cut to each parent's client area up to the
// window; a parent that scrolls (a list of check boxes) brings each part into view and cuts
// nothing.
RECT VisibleClient(HWND window, HWND control) {
    RECT visible = {};
    ::GetClientRect(control, &visible);
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&visible), 2);
    for (HWND parent = ::GetParent(control); parent != nullptr; parent = ::GetParent(parent)) {
        // A scrolling parent other than the window is skipped, so the control is cut only by the
        // fixed parents around it.
        if (parent != window && (::GetWindowLongPtrW(parent, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) != 0) continue;
        RECT area = {};
        ::GetClientRect(parent, &area);
        ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&area), 2);
        // When nothing overlaps, no part of the control shows, and the result is an empty 0x0
        // rectangle.
        if (!::IntersectRect(&visible, &visible, &area)) return RECT{};
        // The window is the last area cut to; its own parents are left out.
        if (parent == window) break;
    }
    return visible;
}

struct Walk {
    HWND window;
    std::vector<HWND> children;
};

BOOL CALLBACK Collect(HWND child, LPARAM data) {
    // Returning TRUE continues the enumeration, which also reaches grandchildren.
    reinterpret_cast<Walk*>(data)->children.push_back(child);
    return TRUE;
}

RECT RectIn(HWND window, HWND control) {
    RECT rect = {};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

std::string TextMisfits(HWND window, const std::string& where) {
    Walk walk{window, {}};
    ::EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&walk));
    std::ostringstream lines;
    for (HWND control : walk.children) {
        if (!ShownBelow(window, control)) continue;
        SIZE needed = {};
        // Controls for which NeededControlExtent reports no extent are skipped.
        if (!NeededControlExtent(control, &needed)) continue;
        const RECT visible = VisibleClient(window, control);
        const SIZE has = {visible.right - visible.left, visible.bottom - visible.top};
        // Either dimension being too small reports the control: needing 120x16 in a 100x20 area is
        // a misfit.
        if (needed.cx <= has.cx && needed.cy <= has.cy) continue;
        lines << ::GetDlgCtrlID(control) << " " << where << " needs " << needed.cx << "x" << needed.cy << " has "
              << has.cx << "x" << has.cy << "\n";
    }
    return lines.str();
}

std::string Overlaps(HWND window, std::initializer_list<int> ids, const std::string& where) {
    std::vector<int> shown;
    // Ids with no control, or with a hidden one, drop out before pairing.
    for (int id : ids) {
        HWND control = ::GetDlgItem(window, id);
        if (control != nullptr && ShownBelow(window, control)) shown.push_back(id);
    }
    std::ostringstream lines;
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const RECT a = RectIn(window, ::GetDlgItem(window, shown[i]));
            const RECT b = RectIn(window, ::GetDlgItem(window, shown[j]));
            RECT both = {};
            // IntersectRect gives an empty result for rectangles that only share an edge, so
            // controls that merely touch are not reported.
            if (::IntersectRect(&both, &a, &b)) lines << shown[i] << " " << where << " overlaps " << shown[j] << "\n";
        }
    }
    return lines.str();
}

int ScreenDpiNow() {
    HDC screen = ::GetDC(nullptr);
    // The screen's LOGPIXELSY is 96 at the 100% setting.
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace orva::test
