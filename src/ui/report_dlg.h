// The problem report form (dialog 132): name, e-mail, subject and message, and "Send", which is
// enabled only while every field is filled and the e-mail is valid (checked every 100 ms by
// timer 1001). The attachment line names the installer log and opens it.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"
#include "ui/custom_image_check.h"
#include "ui/custom_main_button.h"

namespace orva {

class CReportDlg {
public:
    CReportDlg() = default;
    CReportDlg(const CReportDlg&) = delete;
    CReportDlg& operator=(const CReportDlg&) = delete;

    // Runs the form modally over the owner; true when the user sent it.
    bool DoModal(HWND owner);

    // Taken from the edits when "Send" is pressed.
    std::wstring email;
    std::wstring name;
    std::wstring message;
    std::wstring subject;
    bool sent = false;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnValidationTick();
    void OnSend();
    std::wstring FieldText(int id) const;

    HWND hwnd_ = nullptr;
    UniqueGdiObject background_;
    // The captions' column as wide as its widest caption needs: the fields beside it move right,
    // the full-width message field and attachment line widen, and the dialog widens by as much.
    void FitLabelColumn();

    CCustomImageCheckCtrlT labels_[4];
    CCustomImageCheckCtrlT attachment_;
    CCustomMainButtonCtrlT sendButton_;
};

}  // namespace orva
