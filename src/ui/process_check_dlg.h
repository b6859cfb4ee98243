// The running-applications dialog: it lists the suite programs that still run and lets the user
// have them closed automatically or close them by hand. The closing and the rescans run on a
// worker thread, so the dialog stays responsive and Cancel works while they run.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "base/owned_thread.h"
#include "base/unique_handle.h"
#include "package/running_applications.h"

namespace orva {

class CProcessCheckDlg {
public:
    // Closes the running suite programs; false when cancel was set before they were closed.
    using Closer = std::function<bool(const std::atomic<bool>& cancel)>;

    CProcessCheckDlg(RunningAppScanner& scanner, Closer closer);
    ~CProcessCheckDlg();
    CProcessCheckDlg(const CProcessCheckDlg&) = delete;
    CProcessCheckDlg& operator=(const CProcessCheckDlg&) = delete;

    // 1 when the installation may go on, 2 when it was cancelled (or the dialog failed).
    INT_PTR DoModal(HWND owner);

    // 1 when the programs were closed automatically, 0 otherwise.
    int choice = 0;

private:
    enum class Work { Close, Rescan };

    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void FillList();
    void OnOk();
    void OnCancel();
    void StartWork(Work work);
    void OnWorkDone(Work work, bool completed);
    void SetBusy(bool busy);

    RunningAppScanner& scanner_;
    Closer closer_;
    HWND hwnd_ = nullptr;
    UniqueGdiObject font_;
    UniqueGdiObject whiteBrush_;
    OwnedThread worker_;
    std::atomic<bool> cancel_{false};
    bool busy_ = false;
    RunningAppScanner rescan_;
};

}  // namespace orva
