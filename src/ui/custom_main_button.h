// The green main action button (1008, 1023): a rounded face in the fill colour with the caption
// centred; darker while hovered or pressed, grey while disabled.
#pragma once

#include "ui/self_drawn_button.h"

namespace orva {

constexpr COLORREF kMainButtonFill = 0x6FAB2A;
constexpr COLORREF kMainButtonText = 0xFFFFFF;
constexpr COLORREF kMainButtonActiveFill = 0x60991F;
constexpr COLORREF kMainButtonActiveText = 0xE9E9E9;
constexpr COLORREF kMainButtonDisabledFill = 0xCCCCCC;
constexpr COLORREF kPageBackground = 0xFAFAFA;

class CCustomMainButtonCtrlT : public CSelfDrawnButton {
public:
    CCustomMainButtonCtrlT() : CSelfDrawnButton(100) {}

    bool Attach(HWND window);
    COLORREF fill() const { return fill_; }
    COLORREF textColour() const { return text_; }

protected:
    bool HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void Paint(HDC dc, const RECT& client) override;
    void OnHover(bool over) override { SetLook(over); }
    void OnPress() override { SetLook(true); }
    void OnRelease(bool) override { SetLook(false); }

private:
    void SetLook(bool active);

    COLORREF fill_ = kMainButtonFill;
    COLORREF text_ = kMainButtonText;
};

}  // namespace orva
