/*
 * Measures how much room a control's text needs and reflows a dialog to make that room.
 * NeededControlExtent chooses the measurement by the control's kind, using DrawText with
 * DT_CALCRECT and the control's own font. GrowToFit turns a shortfall in height into taller
 * controls and lower siblings. FitButtonRow turns a shortfall in width into equal-width buttons
 * recentred in a dialog that may grow wider. Positions are read and written in the dialog's client
 * coordinates.
 */
#include "ui/text_fit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/child_rect.h"
#include "ui/subclassed_control.h"

namespace orva {

SIZE NeededTextSize(HWND control) {
    RECT client = {};
    ::GetClientRect(control, &client);
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(control, &text[0], length + 1)));
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    // Under SS_NOPREFIX an ampersand is drawn as itself, so it must not be treated as a mnemonic
    // mark when measuring.
    if ((::GetWindowLongPtrW(control, GWL_STYLE) & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;

    HDC dc = ::GetDC(control);
    if (dc == nullptr) return SIZE{};
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0));
    // The font is swapped in only when the control has one; otherwise the DC's default font is
    // measured and the restore step is skipped.
    const HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    // The right edge is the client width, so DT_WORDBREAK wraps there; DT_CALCRECT then writes
    // back the width used and the height.
    RECT measured = {0, 0, client.right, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format);
    if (previous != nullptr) ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return SIZE{measured.right, measured.bottom};
}

namespace {

SIZE OneLineExtent(HWND control, UINT format) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(control, &text[0], length + 1)));
    HDC dc = ::GetDC(control);
    if (dc == nullptr) return SIZE{};
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    RECT measured = {};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE | format);
    if (previous != nullptr) ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return SIZE{measured.right, measured.bottom};
}

bool IsClass(HWND control, const wchar_t* name) {
    wchar_t className[32] = {};
    ::GetClassNameW(control, className, 32);
    // Class names are compared ignoring case.
    return ::lstrcmpiW(className, name) == 0;
}

}  // namespace

bool NeededControlExtent(HWND control, SIZE* size) {
    // The installer's own controls answer for themselves, before the text length or the style is
    // looked at.
    if (CSubclassedControl* own = CSubclassedControl::FromWindow(control)) return own->NeededTextExtent(size);
    if (::GetWindowTextLengthW(control) == 0) return false;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
    if (IsClass(control, L"Static")) {
        const DWORD type = style & SS_TYPEMASK;
        // Only text-showing static types are measured; every other static type reports no text.
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) {
            return false;
        }
        if ((style & SS_ELLIPSISMASK) != 0) return false;
        const UINT prefix = (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
        // These styles draw the text on one line, so it is measured without wrapping; the
        // remaining types wrap at the client width.
        const bool oneLine = type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE) != 0;
        *size = oneLine ? OneLineExtent(control, prefix) : NeededTextSize(control);
        return true;
    }
    if (!IsClass(control, L"Button")) return false;
    switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: {
            // The 3D border and the focus mark inside it.
            const SIZE text = OneLineExtent(control, 0);
            *size = SIZE{text.cx + 8, text.cy + 4};
            return true;
        }
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            // The mark and the gap after it, then the caption.
            const int mark = ::GetSystemMetrics(SM_CXMENUCHECK) + 4;
            SIZE text = OneLineExtent(control, 0);
            if ((style & BS_MULTILINE) != 0) {
                RECT client = {};
                ::GetClientRect(control, &client);
                // Rewrapping happens only when the one-line caption is wider than the room beside
                // the mark. Example: a 200-pixel caption in a 150-pixel client with a 17-pixel
                // mark is rewrapped at 133.
                if (text.cx > client.right - mark) {
                    const int length = ::GetWindowTextLengthW(control);
                    std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
                    caption.resize(static_cast<size_t>(::GetWindowTextW(control, &caption[0], length + 1)));
                    HDC dc = ::GetDC(control);
                    const HGDIOBJ previous =
                        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
                    RECT measured = {0, 0, client.right - mark, 0};
                    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured,
                                DT_CALCRECT | DT_WORDBREAK);
                    ::SelectObject(dc, previous);
                    ::ReleaseDC(control, dc);
                    text = SIZE{measured.right, measured.bottom};
                }
            }
            *size = SIZE{mark + text.cx, text.cy};
            return true;
        }
        default: return false;
    }
}

namespace {

int GrowToFit(HWND dialog, HWND control) {
    SIZE needed = {};
    if (control == nullptr || !NeededControlExtent(control, &needed)) return 0;
    RECT box = {};
    ::GetWindowRect(control, &box);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    RECT client = {};
    ::GetClientRect(control, &client);
    // Only the height grows. Example: a client 16 pixels high whose text needs 32 gives extra 16;
    // a text that already fits changes nothing.
    const int extra = needed.cy - client.bottom;
    if (extra <= 0) return 0;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = {};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        // Siblings whose top is at or below the control's old bottom move down by extra; those
        // above or beside it stay where they are, and so does the control itself.
        if (child == control || rect.top < box.bottom) continue;
        ::SetWindowPos(child, nullptr, rect.left, rect.top + extra, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(control, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + extra,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return extra;
}

void GrowDialog(HWND dialog, int width, int height) {
    // Negative or zero amounts add nothing; only positive growth is added to the window's outer
    // size.
    if (width <= 0 && height <= 0) return;
    RECT window = {};
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + std::max(width, 0),
                   window.bottom - window.top + std::max(height, 0), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int GrowTextsToFit(HWND dialog, std::initializer_list<int> ids) {
    int grown = 0;
    // A missing id yields a null window, for which GrowToFit returns 0. Because earlier growth has
    // already moved later controls down, each control's rectangle is read after those moves, which
    // is why the ids go from top to bottom.
    for (int id : ids) grown += GrowToFit(dialog, ::GetDlgItem(dialog, id));
    GrowDialog(dialog, 0, grown);
    return grown;
}

int GrowControlsToFit(HWND dialog, std::initializer_list<HWND> controls) {
    int grown = 0;
    for (HWND control : controls) grown += GrowToFit(dialog, control);
    GrowDialog(dialog, 0, grown);
    return grown;
}

int FitButtonRow(HWND dialog, std::initializer_list<int> ids) {
    struct Button {
        HWND window;
        RECT rect;
    };
    std::vector<Button> row;
    int widest = 0;
    for (int id : ids) {
        HWND button = ::GetDlgItem(dialog, id);
        // Missing or hidden buttons take no part: they neither widen the row nor move.
        if (button == nullptr || (::GetWindowLongPtrW(button, GWL_STYLE) & WS_VISIBLE) == 0) continue;
        const RECT rect = ChildRect(dialog, id);
        SIZE needed = {};
        // A button that cannot be measured counts with its present width only.
        if (!NeededControlExtent(button, &needed)) needed = SIZE{};
        widest = std::max({widest, static_cast<int>(rect.right - rect.left), static_cast<int>(needed.cx)});
        row.push_back({button, rect});
    }
    if (row.empty()) return 0;
    const int left = row.front().rect.left;
    const int right = row.back().rect.right;
    int total = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        // The total is the new row width: the widest width once per button plus the original gaps
        // between neighbours.
        total += widest;
        if (i > 0) total += row[i].rect.left - row[i - 1].rect.right;
    }
    if (total <= right - left) return 0;  // every caption fits: the row stays as it is
    RECT client = {};
    ::GetClientRect(dialog, &client);
    // Example: client 400 wide, buttons at 100–190 and 210–300, widest need 120. Then total = 260,
    // margin = 100, widened = 260 + 200 − 400 = 60, and x starts at (460 − 260) / 2 = 100, which
    // gives buttons at 100–220 and 240–360.
    const int margin = std::min<int>(left, client.right - right);
    const int widened = std::max(0, total + 2 * margin - static_cast<int>(client.right));
    GrowDialog(dialog, widened, 0);
    // Centring uses the old client width plus widened, which is the new client width when the
    // client grows by as much as the window.
    int x = (client.right + widened - total) / 2;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) x += row[i].rect.left - row[i - 1].rect.right;
        ::SetWindowPos(row[i].window, nullptr, x, row[i].rect.top, widest, row[i].rect.bottom - row[i].rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(row[i].window, nullptr, TRUE);
        x += widest;
    }
    return widened;
}

}  // namespace orva
