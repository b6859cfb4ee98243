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
    ::SelectObject(dc, CaptionFont());
    ::SetTextColor(dc, ::IsWindowEnabled(hwnd()) ? current_.text : kDisabledTextColour);
    ::SetBkMode(dc, TRANSPARENT);
    RECT area = client;
    const std::wstring caption = Text();
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
}

}  // namespace orva
