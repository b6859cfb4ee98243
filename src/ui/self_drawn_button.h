// The common part of the self-drawn buttons and check boxes: the button becomes BS_OWNERDRAW, so
// that its own drawing paths (press, focus, text change) draw nothing, and the class paints it
// whole in WM_PAINT and WM_PRINTCLIENT. Mouse messages still reach the button, which sends the
// owner the ordinary WM_COMMAND BN_CLICKED. Hover, leave, press and release reach the derived
// class, which changes its look and repaints.
#pragma once

#include <windows.h>

#include "ui/subclassed_control.h"

namespace orva {

// What a button keeps free on each side of its caption.
constexpr int kCaptionInset = 4;

class CSelfDrawnButton : public CSubclassedControl {
public:
    bool Attach(HWND window);
    bool pressed() const { return pressed_; }
    // The caption font; until set, the window's font.
    void SetFont(const LOGFONTW& font);
    // The caption on one line with the button's inner margin on both sides.
    bool NeededTextExtent(SIZE* size) override;

protected:
    explicit CSelfDrawnButton(DWORD hoverMs) : hoverMs_(hoverMs) {}

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A push button whose caption DrawCaption draws (mnemonic marks honoured).
    AccessibleKind Accessible() const override { return {ROLE_SYSTEM_PUSHBUTTON, true}; }
    virtual void Paint(HDC dc, const RECT& client) = 0;
    virtual void OnHover(bool /*over*/) {}
    virtual void OnPress() {}
    // inside: the button was released over the control (a click).
    virtual void OnRelease(bool /*inside*/) {}
    // Messages the derived class handles before the common ones; true when handled.
    virtual bool HandleOwnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/) {
        return false;
    }

    HFONT CaptionFont() { return font_.Get(hwnd()); }
    // The caption on one line, vertically centred in the area, in the caption font and the colour
    // on a transparent background; format adds the horizontal alignment.
    void DrawCaption(HDC dc, RECT area, COLORREF colour, UINT format);
    // The caption's one-line extent as DrawCaption draws it (mnemonic marks honoured unless the
    // format says DT_NOPREFIX); {0, 0} for an empty caption.
    SIZE CaptionExtent(UINT format = 0);

    bool pressed_ = false;

private:
    void PaintWith(HDC dc);

    DWORD hoverMs_;
    CControlFont font_;
};

}  // namespace orva
