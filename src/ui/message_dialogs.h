// The installer's small modal dialogs: the message dialog (errors with Retry/Cancel and
// confirmations), the unsupported-Windows message and the restart prompt.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"
#include "ui/hyperlink.h"
#include "ui/popup_dialog.h"

namespace orva {

class CErrorDlg : public CPopupDialogBase {
public:
    CErrorDlg();

    std::wstring message;
    std::wstring title;
    std::wstring okText;
    std::wstring cancelText;
    LANGID language = 1033;
    bool showHelp = false;

protected:
    void SetupTexts() override;
    void OnHelpClick() override;

private:
    // The message and the help line take the lines they need, the buttons their captions.
    void FitTexts();

    UniqueGdiObject linkFont_;
    CHyperLink helpLink_;  // 1087
};

// The Windows version is too old: the message and one centred "Close" button.
class CErrorDlg_OS : public CPopupDialogBase {
public:
    CErrorDlg_OS();

protected:
    void OnInitHook() override;
    void SetupTexts() override;
};

// "Restart Now" (1) or "Restart Later" (2).
class CRestartDlg : public CPopupDialogBase {
public:
    CRestartDlg();

protected:
    void SetupTexts() override;
};

// OK / Cancel question; 1 on OK. Silent runs ask nothing and get 0.
INT_PTR ConfirmationPopup(HWND owner, const std::wstring& message, const std::wstring& title);

// True when the user chose "Restart Now".
bool AskRestartNow(HWND owner);

// Enables SeShutdownPrivilege and restarts Windows (application: installation, planned).
void RestartWindows();

}  // namespace orva
