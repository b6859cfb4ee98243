// What a self-drawn control tells a screen reader. The controls are buttons, statics and progress
// bars underneath, drawn by the installer; the standard accessible object of such a window reports
// only a client area. The object handed out here is the standard one with what the control
// really is: its role (push button, check box, link, text, progress bar), its name as shown
// (mnemonic marks and link tags removed), its state (checked, unavailable, focused, focusable,
// invisible) and, for a progress bar, its value as a percentage.
// It keeps only the window handle and the role, so a client may hold it longer than the control
// lives: every answer is read from the window when asked, and a gone window answers
// E_FAIL / CO_E_OBJNOTCONNECTED like any stale object.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace orva {

// What the control is: its role (ROLE_SYSTEM_...), and whether its caption is drawn with mnemonic
// marks (a single "&" underlines the next letter and is not shown; "&&" shows one "&").
struct AccessibleKind {
    long role = 0;
    bool mnemonics = false;
};

// The answer to WM_GETOBJECT(flags, objectId) for the control's client area (OBJID_CLIENT): an
// LRESULT that AccessibleObjectFromWindow turns into the object; 0 for any other object id, or when
// the object cannot be made (the caller then passes the message on).
LRESULT AnswerAccessibleObject(HWND window, WPARAM flags, LPARAM objectId, const AccessibleKind& kind);

// The name a screen reader says for the window text: the text as the control shows it (a link
// without its "<A>" tags, a caption with mnemonic marks without them).
std::wstring AccessibleNameOf(const std::wstring& text, const AccessibleKind& kind);

// The state bits of the control as the window shows it now.
long AccessibleStateOf(HWND window, long role);

}  // namespace orva
