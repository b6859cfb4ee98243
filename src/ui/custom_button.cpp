#include "ui/custom_button.h"

#include "base/unique_handle.h"

namespace orva {

void CCustomButtonCtrlT::Paint(HDC dc, const RECT& client) {
    UniqueGdiObject brush(::CreateSolidBrush(current_.fill));
    UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, current_.border));
    ::SelectObject(dc, brush.get());
    ::SelectObject(dc, pen.get());
    if (corner > 0) {
        ::RoundRect(dc, client.left, client.top, client.right, client.bottom, corner, corner);
    } else {
        ::Rectangle(dc, client.left, client.top, client.right, client.bottom);
    }
    DrawCaption(dc, client, ::IsWindowEnabled(hwnd()) ? current_.text : kDisabledTextColour, DT_CENTER);
    // The brush and pen go out of scope here; they must not stay selected when they are deleted.
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
}

}  // namespace orva
