/*
 * Draws the progress bar entirely by itself: background, a left-aligned fill proportional to the
 * position, and a one-pixel frame. The range and position are read back from the control with
 * PBM_GETRANGE and PBM_GETPOS, and ProgressFillWidth does the arithmetic.
 */
#include "ui/custom_progress_bar.h"

#include <commctrl.h>

#include <algorithm>

#include "base/unique_handle.h"

namespace orva {

int ProgressFillWidth(int width, int position, int lower, int upper) {
    // An empty or reversed range, or no width, fills nothing.
    if (upper - lower <= 0 || width <= 0) return 0;
    // The product is taken in 64 bits to avoid int overflow. Example: width 200 at position 30 in
    // 0..120 gives 6000 / 120 = 50.
    const long long filled = static_cast<long long>(width) * (position - lower) / (upper - lower);
    // A position below the range clamps to 0, and one above it clamps to the full width.
    return static_cast<int>(std::clamp<long long>(filled, 0, width));
}

void CCustomProgressBarCtrlT::Paint(HDC dc) {
    RECT client = {};
    ::GetClientRect(hwnd(), &client);
    FillSolid(dc, client, kProgressBackground);
    PBRANGE range = {};
    ::SendMessageW(hwnd(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    const int position = static_cast<int>(::SendMessageW(hwnd(), PBM_GETPOS, 0, 0));
    RECT filled = client;
    filled.right = client.left + ProgressFillWidth(client.right - client.left, position, range.iLow, range.iHigh);
    // A zero-width fill is skipped.
    if (filled.right > filled.left) FillSolid(dc, filled, kProgressFill);
    UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, kProgressFrame));
    HGDIOBJ previousPen = ::SelectObject(dc, pen.get());
    HGDIOBJ previousBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, client.left, client.top, client.right, client.bottom);
    ::SelectObject(dc, previousBrush);
    ::SelectObject(dc, previousPen);
}

LRESULT CCustomProgressBarCtrlT::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The bar is painted here, and 1 reports the erase as done.
        case WM_ERASEBKGND: Paint(reinterpret_cast<HDC>(wParam)); return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint = {};
            HDC dc = ::BeginPaint(hwnd(), &paint);
            if (dc != nullptr) Paint(dc);
            ::EndPaint(hwnd(), &paint);
            return 0;
        }
        // WM_PRINTCLIENT paints into the device context it is given.
        case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        default: return DefaultMessage(message, wParam, lParam);
    }
}

}  // namespace orva
