// The main window: at once the installer's user interface and the scheduler of its steps.
// Every long operation runs elsewhere and reports back by posting a private message
// (main_dlg_messages.h); all flow state below is touched on the window's thread only.
#pragma once

#include <windows.h>

#include <string>

#include "app/message_loop.h"

namespace orva {

enum class Page { Welcome, Progress, Finished, Error, UpToDate, ReportResult };

class CMainDlg : public CMessageFilter, public CIdleHandler {
public:
    CMainDlg() = default;
    CMainDlg(const CMainDlg&) = delete;
    CMainDlg& operator=(const CMainDlg&) = delete;

    // Creates the modeless dialog 129 without a parent; null on failure.
    HWND Create();
    HWND hwnd() const { return hwnd_; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle() override;

    // Flow state.
    std::wstring iniPath;
    std::wstring localConfigFolder;
    std::wstring workFolder;
    std::wstring installFolder;
    int stepBusy = 0;
    int retryCount = 0;
    int retryLimit = 10;
    int retryInterval = 30;
    int lastStepSucceeded = 0;
    int restartRequired = 0;
    int progressMode = 0;
    int settingsButtonMode = 0;
    int settingsIniReady = 0;
    Page page = Page::Welcome;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // main_dlg.cpp: start-up and destruction.
    void OnInitDialog();
    void OnDestroy();
    void FindLocalConfiguration();
    void ShowMainWindow();

    // close_handling.cpp: cancel and close.
    void OnCancel();
    void CloseAndQuit(int exitValue);

    // installation_start.cpp: the Install Now / Uninstall button and automatic starts.
    void OnStartButton();

    HWND hwnd_ = nullptr;
    ULONG_PTR gdiplusToken_ = 0;
};

}  // namespace orva
