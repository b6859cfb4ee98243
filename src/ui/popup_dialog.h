// Modal popups that fade in when they open and out when they close. A popup is closed only
// by its fade-out, which ends the dialog with 1 (button 1) or 2 (button 2, close box, 1002).
#pragma once

#include <windows.h>

#include "ui/message_loop.h"

namespace orva {

// Centres the dialog over its owner when the owner is visible, else on its monitor's work area;
// it stays inside the work area.
void CenterOverOwner(HWND dialog);

class CPopupDialogBase : public CMessageFilter, public CIdleHandler {
public:
    explicit CPopupDialogBase(UINT resourceId) : resourceId_(resourceId) {}
    virtual ~CPopupDialogBase() = default;
    CPopupDialogBase(const CPopupDialogBase&) = delete;
    CPopupDialogBase& operator=(const CPopupDialogBase&) = delete;

    // 1 for button 1, 2 for button 2 or closing; -1 when the dialog could not be created.
    INT_PTR DoModal(HWND owner);
    HWND hwnd() const { return hwnd_; }

    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    BOOL OnIdle() override { return FALSE; }

protected:
    virtual void OnInitHook() {}
    virtual void SetupTexts() {}
    virtual void OnHelpClick() {}

    HWND hwnd_ = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnFadeTimer(UINT_PTR timer);

    UINT resourceId_;
};

}  // namespace orva
