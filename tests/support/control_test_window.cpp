/*
 * A popup window hosts child controls for tests. Its creation passes the object's address, and
 * WindowProc stores it at WM_NCCREATE and reads it back for later messages. It records clicks and
 * commands from children, and it paints its background brush plus an optional drawing. Pump
 * dispatches queued messages so the window and its children can react.
 */
#include "support/control_test_window.h"

#include <commctrl.h>

namespace orva::test {

namespace {

constexpr wchar_t kClassName[] = L"OrvaControlTestWindow";

}  // namespace

ControlTestWindow::ControlTestWindow(int width, int height) {
    // Registers the common control classes so AddChild can create them.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    ::RegisterClassW(&windowClass);
    // The brush lives as long as the object and is deleted in the destructor.
    background_ = ::CreateSolidBrush(kBackground);
    // Passing this as the creation parameter lets WindowProc find the object from the first
    // message on.
    hwnd_ = ::CreateWindowExW(0, kClassName, L"Orva control test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                              width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    // Gives the new window 50 ms of message processing so it is shown and painted before the test
    // continues.
    Pump(50);
}

ControlTestWindow::~ControlTestWindow() {
    // Creation may have failed, leaving the handle null.
    if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
    ::DeleteObject(background_);
}

// For a child window, the HMENU argument carries its control id, which the recorded notifications
// report. Children get the default GUI font.
HWND ControlTestWindow::AddChild(const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT box) {
    HWND child = ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, box.left, box.top,
                                   box.right - box.left, box.bottom - box.top, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return child;
}

// Runs at least one pass even for 0 ms, sleeping 5 ms between passes. The unsigned tick difference
// stays correct across a counter wrap.
void ControlTestWindow::Pump(DWORD milliseconds) {
    const DWORD started = ::GetTickCount();
    do {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(5);
    } while (::GetTickCount() - started < milliseconds);
}

LRESULT CALLBACK ControlTestWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no stored pointer, so every branch below checks
    // self for null.
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<ControlTestWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Only NM_CLICK notifications are recorded; all other codes are swallowed.
            if (self != nullptr && header->code == static_cast<UINT>(NM_CLICK)) {
                self->notifications.push_back({WM_NOTIFY, static_cast<int>(header->idFrom), header->code, header->hwndFrom});
            }
            return 0;
        }
        case WM_COMMAND:
            // A zero lParam means the command came from a menu or an accelerator, not a control,
            // so it is not recorded.
            if (self != nullptr && lParam != 0) {
                self->notifications.push_back({WM_COMMAND, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
            }
            return 0;
        case WM_CTLCOLORSTATIC:
            ::SetTextColor(reinterpret_cast<HDC>(wParam), 0x333333);
            ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            // Static controls draw dark text without their own background, on the window's brush.
            return self != nullptr ? reinterpret_cast<LRESULT>(self->background_) : 0;
        case WM_ERASEBKGND: {
            RECT client = {};
            ::GetClientRect(window, &client);
            // Returning 1 reports the background as erased, even when there is no object to paint
            // with yet.
            if (self == nullptr) return 1;
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, self->background_);
            if (self->paintBackground) self->paintBackground(reinterpret_cast<HDC>(wParam));
            return 1;
        }
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace orva::test
