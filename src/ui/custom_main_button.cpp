/*
 * Paints the main action button as a rounded face in fill_ with its caption centred in text_.
 * Hover, press, release and WM_ENABLE rewrite those two colours, and Attach gives a window that
 * starts disabled the disabled look.
 */
#include "ui/custom_main_button.h"

#include "base/unique_handle.h"

namespace orva {

bool CCustomMainButtonCtrlT::Attach(HWND window) {
    if (!CSelfDrawnButton::Attach(window)) return false;
    if (!::IsWindowEnabled(window)) {
        // The disabled look pairs the grey fill with the active text colour.
        fill_ = kMainButtonDisabledFill;
        text_ = kMainButtonActiveText;
    }
    return true;
}

void CCustomMainButtonCtrlT::SetLook(bool active) {
    fill_ = active ? kMainButtonActiveFill : kMainButtonFill;
    text_ = active ? kMainButtonActiveText : kMainButtonText;
}

bool CCustomMainButtonCtrlT::HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_ENABLE) return false;
    // Enabling returns to the resting look, and disabling switches to the disabled look.
    fill_ = wParam != 0 ? kMainButtonFill : kMainButtonDisabledFill;
    text_ = wParam != 0 ? kMainButtonText : kMainButtonActiveText;
    *result = DefaultMessage(message, wParam, lParam);
    Invalidate();
    return true;
}

void CCustomMainButtonCtrlT::Paint(HDC dc, const RECT& client) {
    RECT widened = client;
    widened.left -= 1;
    // The fill is widened one pixel to the left; the page colour fills the corners left outside
    // the rounded face.
    FillSolid(dc, widened, kPageBackground);
    UniqueGdiObject brush(::CreateSolidBrush(fill_));
    // The pen matches the fill, so the face has no visible outline.
    UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, fill_));
    ::SelectObject(dc, brush.get());
    ::SelectObject(dc, pen.get());
    ::RoundRect(dc, client.left, client.top, client.right, client.bottom, 6, 6);
    DrawCaption(dc, client, text_, DT_CENTER);
    // The brush and pen go out of scope here; they must not stay selected when they are deleted.
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
}

}  // namespace orva
