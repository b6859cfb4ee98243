// Real key presses for window tests: SendInput to the foreground window, then this thread's
// messages are handled as a dialog's loop handles them until everything the keys caused has
// been handled. That end is known without guessing a time: Windows hands out a timer message
// only when no input and no posted message waits, so a timer armed right after the keys fires
// after them and after what their handling posted.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace orva::test {

class KeyboardDriver {
public:
    // dialog: the top-level dialog whose keys the dialog manager sees (IsDialogMessage).
    // drop: messages taken off the queue without being handled (null: none).
    KeyboardDriver() = default;
    explicit KeyboardDriver(HWND dialog, std::function<bool(const MSG&)> drop = nullptr);

    // Presses and releases the key, with Shift held when shift is set; false when its handling
    // did not end within 5 seconds.
    bool Press(WORD key, bool shift = false);
    // Handles what is queued; false when that did not end within 5 seconds.
    bool Settle();

    // The control id of the window with the keyboard focus when it lies inside the dialog (in
    // a child dialog too), else 0.
    int FocusedId() const;
    // Presses Tab until the focus is back where the round began or reaches a control a second
    // time, at most `limit` times: the ids of the controls reached, each once, in order (the one
    // it began with last).
    std::vector<int> TabRound(int limit = 40);

private:
    HWND dialog_ = nullptr;
    std::function<bool(const MSG&)> drop_;
};

}  // namespace orva::test
