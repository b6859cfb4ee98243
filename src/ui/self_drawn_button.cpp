/*
 * Implements the shared work of the self-drawn buttons. Attach takes the window and forces
 * BS_OWNERDRAW. HandleMessage first offers each message to the derived class's HandleOwnMessage.
 * It then paints through PaintWith, which calls the derived Paint and adds the focus mark, and
 * turns mouse messages into OnHover, OnPress and OnRelease, with pressed_ recording a press in
 * progress. CaptionExtent measures the caption in CaptionFont the way DrawCaption draws it, and
 * NeededTextExtent pads it. Most handled messages still fall through to DefaultMessage, so the
 * button keeps its own capture, focus and BN_CLICKED behaviour.
 */
#include "ui/self_drawn_button.h"

#include <windowsx.h>

namespace orva {

bool CSelfDrawnButton::Attach(HWND window) {
    // The style is changed only once the base class holds the window; when that fails, the
    // window's style is left as it was.
    if (!CSubclassedControl::Attach(window)) return false;
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
    Invalidate();
    return true;
}

void CSelfDrawnButton::SetFont(const LOGFONTW& font) {
    font_.Set(font);
    Invalidate();
}

void CSelfDrawnButton::PaintWith(HDC dc) {
    RECT client = {};
    ::GetClientRect(hwnd(), &client);
    // Saving and restoring the DC state undoes the font, colours and objects that Paint selected,
    // before the focus mark is drawn.
    const int saved = ::SaveDC(dc);
    Paint(dc, client);
    ::RestoreDC(dc, saved);
    // The keyboard focus, once the keyboard has been used in the window (the dialog manager
    // clears UISF_HIDEFOCUS at the first Tab or arrow key).
    if (::GetFocus() == hwnd() && (::SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0) {
        // The mark sits 2 pixels inside the client area. DrawFocusRect inverts pixels, so fixing
        // the colours to black on white gives a predictable dotted frame.
        RECT focus = client;
        ::InflateRect(&focus, -2, -2);
        ::SetTextColor(dc, 0x000000);
        ::SetBkColor(dc, 0xFFFFFF);
        ::DrawFocusRect(dc, &focus);
    }
}

void CSelfDrawnButton::DrawCaption(HDC dc, RECT area, COLORREF colour, UINT format) {
    ::SelectObject(dc, CaptionFont());
    ::SetTextColor(dc, colour);
    ::SetBkMode(dc, TRANSPARENT);
    const std::wstring caption = Text();
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_SINGLELINE | DT_VCENTER | format);
}

SIZE CSelfDrawnButton::CaptionExtent(UINT format) {
    const std::wstring caption = Text();
    // An empty caption takes no device context, so that case returns {0, 0} without touching GDI.
    HDC dc = caption.empty() ? nullptr : ::GetDC(hwnd());
    if (dc == nullptr) return SIZE{};
    const HGDIOBJ previous = ::SelectObject(dc, CaptionFont());
    RECT area = {};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_CALCRECT | DT_SINGLELINE | format);
    ::SelectObject(dc, previous);
    ::ReleaseDC(hwnd(), dc);
    // DT_CALCRECT only measures: the text's width and height are left in area and nothing is
    // drawn.
    return SIZE{area.right - area.left, area.bottom - area.top};
}

bool CSelfDrawnButton::NeededTextExtent(SIZE* size) {
    const SIZE caption = CaptionExtent();
    if (caption.cx == 0) return false;
    // The rounded corners and the focus mark (2 pixels in) keep the caption off the edge.
    *size = SIZE{caption.cx + 2 * kCaptionInset, caption.cy + 2};
    return true;
}

LRESULT CSelfDrawnButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT own = 0;
    // When the derived class handles a message, its result goes back at once, skipping both the
    // common handling and DefaultMessage.
    if (HandleOwnMessage(message, wParam, lParam, &own)) return own;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint = {};
            HDC dc = ::BeginPaint(hwnd(), &paint);
            if (dc != nullptr) PaintWith(dc);
            ::EndPaint(hwnd(), &paint);
            return 0;
        }
        case WM_PRINTCLIENT: PaintWith(reinterpret_cast<HDC>(wParam)); return 0;
        // Returning 1 claims the background as erased, because the paint paths fill the whole
        // button themselves.
        case WM_ERASEBKGND: return 1;
        case BM_SETSTYLE:
            // The dialog manager moves the default-button style around; the type stays owner-drawn.
            return DefaultMessage(message, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lParam);
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE: {
            // The default handling runs first, so the repaint already sees the new enabled state,
            // text, focus or UI state.
            const LRESULT result = DefaultMessage(message, wParam, lParam);
            Invalidate();
            return result;
        }
        // Each move renews the hover and leave tracking with the delay given at construction.
        case WM_MOUSEMOVE: TrackHoverAndLeave(hwnd(), hoverMs_); break;
        case WM_MOUSEHOVER:
            // While a press is held, hover changes do not reach the derived class, so the pressed
            // look stays until release.
            if (!pressed_) OnHover(true);
            Invalidate();
            break;
        case WM_MOUSELEAVE:
            if (!pressed_) OnHover(false);
            Invalidate();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            pressed_ = true;
            OnPress();
            Invalidate();
            break;
        case WM_LBUTTONUP: {
            const bool wasPressed = pressed_;
            pressed_ = false;
            RECT client = {};
            ::GetClientRect(hwnd(), &client);
            const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The look changes before the button tells its owner of the click.
            OnRelease(wasPressed && ::PtInRect(&client, point));
            Invalidate();
            break;
        }
        default: break;
    }
    return DefaultMessage(message, wParam, lParam);
}

}  // namespace orva
