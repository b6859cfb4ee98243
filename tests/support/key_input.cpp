/*
 * KeyboardDriver sends real keystrokes through SendInput and then drains the thread's queue until
 * a thread timer fires. Messages pass through an optional drop filter and then IsDialogMessageW,
 * so dialog keys such as Tab move focus as they would for a user. FocusedId and TabRound read the
 * resulting focus in the dialog.
 */
#include "support/key_input.h"

#include <algorithm>
#include <utility>

namespace orva::test {

namespace {

// Settle gives up after 5 seconds without its timer.
constexpr ULONGLONG kSettleLimitMs = 5000;

INPUT KeyEvent(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

KeyboardDriver::KeyboardDriver(HWND dialog, std::function<bool(const MSG&)> drop)
    : dialog_(dialog), drop_(std::move(drop)) {}

// Shift is pressed before the key and released after it. The result is false if Settle timed out
// or not every event was injected; Settle runs even when SendInput fails.
bool KeyboardDriver::Press(WORD key, bool shift) {
    std::vector<INPUT> inputs;
    if (shift) inputs.push_back(KeyEvent(VK_SHIFT, false));
    inputs.push_back(KeyEvent(key, false));
    inputs.push_back(KeyEvent(key, true));
    if (shift) inputs.push_back(KeyEvent(VK_SHIFT, true));
    const UINT sent = ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return Settle() && sent == inputs.size();
}

bool KeyboardDriver::Settle() {
    // A thread timer with no window. WM_TIMER is only retrieved when no other messages are
    // waiting, so reaching it means the key events sent before were handled.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
    const ULONGLONG deadline = ::GetTickCount64() + kSettleLimitMs;
    bool settled = false;
    MSG msg;
    while (!settled && ::GetTickCount64() < deadline) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
            settled = true;
            continue;
        }
        if (msg.message == WM_QUIT) {
            // Left for the loop that runs this one.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Messages the caller's filter claims are discarded unprocessed.
        if (drop_ && drop_(msg)) continue;
        if (::IsWindow(dialog_) && ::IsDialogMessageW(dialog_, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::KillTimer(nullptr, timer);
    return settled;
}

int KeyboardDriver::FocusedId() const {
    HWND focus = ::GetFocus();
    // Gives 0 when nothing has focus or the focus is outside the dialog.
    return focus != nullptr && ::IsChild(dialog_, focus) ? ::GetDlgCtrlID(focus) : 0;
}

// Presses Tab up to limit times and records each focused id. It stops on a failed press, on an id
// seen before, or after returning to the start. Example: focus on 10 with tab order 10, 11, 12
// gives {11, 12, 10}. The repeat check ends rounds that never come back to the start.
std::vector<int> KeyboardDriver::TabRound(int limit) {
    const int start = FocusedId();
    std::vector<int> round;
    for (int press = 0; press < limit; ++press) {
        if (!Press(VK_TAB)) break;
        const int id = FocusedId();
        if (std::find(round.begin(), round.end(), id) != round.end()) break;
        round.push_back(id);
        if (id == start) break;
    }
    return round;
}

}  // namespace orva::test
