// The base of the installer's self-drawn controls: it takes over the window procedure of an
// existing child (a button, static or progress bar of a dialog template) and passes on what the
// derived class does not handle. The window keeps its id, style and text. The object detaches
// itself when the window is destroyed; it must outlive the window or detach first.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"
#include "ui/control_accessible.h"

namespace orva {

class CSubclassedControl {
public:
    CSubclassedControl() = default;
    virtual ~CSubclassedControl();
    CSubclassedControl(const CSubclassedControl&) = delete;
    CSubclassedControl& operator=(const CSubclassedControl&) = delete;

    // False when the window is null or already attached to another object.
    bool Attach(HWND window);
    void Detach();
    HWND hwnd() const { return hwnd_; }

    // The object that took over the window, or null when none did.
    static CSubclassedControl* FromWindow(HWND window);
    // The extent the control's text needs as the control draws it: its own font, wrapped at its
    // width where it wraps, with any image, indent or margin it draws beside the text. False
    // when the control shows no text of its own.
    virtual bool NeededTextExtent(SIZE* /*size*/) { return false; }

protected:
    // Message dispatch; what is not handled goes to DefaultMessage.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Called after the window's last message (WM_NCDESTROY), once the object is detached.
    virtual void OnFinalMessage() {}
    // What the control tells a screen reader it is; a role of 0 leaves the window's standard
    // accessible object as it is.
    virtual AccessibleKind Accessible() const { return {}; }
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void Invalidate() const;
    std::wstring Text() const;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    HWND hwnd_ = nullptr;
};

// Asks for WM_MOUSEHOVER after the pointer rests for the time, and for WM_MOUSELEAVE.
void TrackHoverAndLeave(HWND window, DWORD hoverMs);

// The font for a LOGFONT, made once and remade when the LOGFONT changes; the window's own font
// (WM_GETFONT) until a LOGFONT is set.
class CControlFont {
public:
    void Set(const LOGFONTW& font);
    bool IsSet() const { return set_; }
    const LOGFONTW& logFont() const { return logFont_; }
    HFONT Get(HWND window);

private:
    LOGFONTW logFont_ = {};
    bool set_ = false;
    UniqueGdiObject font_;
};

// Fills the rectangle with the colour.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);

}  // namespace orva
