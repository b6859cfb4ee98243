// A flat push button: a (rounded) rectangle in the colours of its state with the window text
// centred on it. Used for "...", "Installation Settings" and the settings dialog's OK.
#pragma once

#include "ui/self_drawn_button.h"

namespace orva {

struct ButtonColours {
    COLORREF fill;
    COLORREF border;
    COLORREF text;
};

class CCustomButtonCtrlT : public CSelfDrawnButton {
public:
    CCustomButtonCtrlT() : CSelfDrawnButton(40) {}

    ButtonColours normal = {0xFFFFFF, 0xADADAD, 0x1F1D1D};
    ButtonColours hover = {0xF4F4F4, 0xADADAD, 0x1F1D1D};
    ButtonColours pressedLook = {0xDDDDDD, 0xADADAD, 0x1F1D1D};
    // Corner rounding of the face; the installer's windows set 0 (a plain rectangle).
    int corner = 6;

    const ButtonColours& current() const { return current_; }

protected:
    void Paint(HDC dc, const RECT& client) override;
    void OnHover(bool over) override { current_ = over ? hover : normal; }
    void OnPress() override { current_ = pressedLook; }
    void OnRelease(bool) override { current_ = normal; }

private:
    ButtonColours current_ = normal;
};

// Disabled captions of the self-drawn controls.
constexpr COLORREF kDisabledTextColour = 0x6D6D6D;

}  // namespace orva
