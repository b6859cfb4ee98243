/*
 * Attaches a CSubclassedControl to a window through a common-controls window subclass whose
 * reference data is the object's pointer, so one static procedure reaches the right object for
 * every message. FromWindow reads that pointer back. SubclassProc answers accessibility queries
 * first, routes messages to HandleMessage and ends the link on WM_NCDESTROY. Helpers for hover
 * tracking, a font made on first use and a solid fill sit beside it.
 */
#include "ui/subclassed_control.h"

#include <commctrl.h>

#include <cstring>

namespace orva {

namespace {

constexpr UINT_PTR kSubclassId = 0x4F525641;  // "ORVA"

}  // namespace

CSubclassedControl::~CSubclassedControl() { Detach(); }

bool CSubclassedControl::Attach(HWND window) {
    if (window == nullptr || hwnd_ != nullptr) return false;
    DWORD_PTR existing = 0;
    // A window that already carries this procedure with this id belongs to some object, so a
    // second object is refused instead of overwriting the first object's pointer.
    if (::GetWindowSubclass(window, SubclassProc, kSubclassId, &existing)) return false;
    // The object's own address is the subclass data, which SubclassProc and FromWindow turn back
    // into the object.
    if (!::SetWindowSubclass(window, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) return false;
    hwnd_ = window;
    return true;
}

CSubclassedControl* CSubclassedControl::FromWindow(HWND window) {
    DWORD_PTR self = 0;
    if (window == nullptr || !::GetWindowSubclass(window, SubclassProc, kSubclassId, &self)) return nullptr;
    return reinterpret_cast<CSubclassedControl*>(self);
}

void CSubclassedControl::Detach() {
    if (hwnd_ == nullptr) return;
    ::RemoveWindowSubclass(hwnd_, SubclassProc, kSubclassId);
    hwnd_ = nullptr;
}

LRESULT CSubclassedControl::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefSubclassProc(hwnd_, message, wParam, lParam);
}

void CSubclassedControl::Invalidate() const {
    if (hwnd_ != nullptr) ::InvalidateRect(hwnd_, nullptr, TRUE);
}

std::wstring CSubclassedControl::Text() const {
    const int length = ::GetWindowTextLengthW(hwnd_);
    // The extra element leaves room for the terminator that GetWindowTextW writes. The resize then
    // keeps only the characters it reports copying, which also trims the string when the length
    // was an overestimate.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(hwnd_, &text[0], length + 1)));
    return text;
}

LRESULT CALLBACK CSubclassedControl::SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR data) {
    auto* self = reinterpret_cast<CSubclassedControl*>(data);
    // The derived class still sees WM_NCDESTROY while attached. Only afterwards is the subclass
    // removed and hwnd_ cleared, so OnFinalMessage runs on an object that is already detached.
    if (message == WM_NCDESTROY) {
        const LRESULT result = self->HandleMessage(message, wParam, lParam);
        self->Detach();
        self->OnFinalMessage();
        return result;
    }
    if (message == WM_GETOBJECT) {
        // A zero answer falls through to HandleMessage, which leaves the window's standard
        // accessible object in place.
        const LRESULT answer = AnswerAccessibleObject(self->hwnd_, wParam, lParam, self->Accessible());
        if (answer != 0) return answer;
    }
    return self->HandleMessage(message, wParam, lParam);
}

void TrackHoverAndLeave(HWND window, DWORD hoverMs) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    // Tracking ends once WM_MOUSEHOVER or WM_MOUSELEAVE has been posted, so a caller asks again to
    // get the next one.
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = window;
    track.dwHoverTime = hoverMs;
    ::TrackMouseEvent(&track);
}

void CControlFont::Set(const LOGFONTW& font) {
    // An identical LOGFONT keeps the font already made. Any change drops that font, so Get creates
    // the new one on its next call.
    if (set_ && std::memcmp(&font, &logFont_, sizeof(font)) == 0) return;
    logFont_ = font;
    set_ = true;
    font_.reset();
}

HFONT CControlFont::Get(HWND window) {
    // Until Set is called, the window's own font is returned. It is not stored in font_, so it is
    // never deleted here.
    if (!set_) return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    if (!font_) font_.reset(::CreateFontIndirectW(&logFont_));
    return static_cast<HFONT>(font_.get());
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    const COLORREF previous = ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, previous);
}

}  // namespace orva
