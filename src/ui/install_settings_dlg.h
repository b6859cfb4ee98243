// The installation settings (dialog 153): "Full Installation" or "Custom Installation", and the
// product list (CSubSettingsDlg) where products are unticked. OK hands the choice to the owner;
// Cancel and the close box change nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/header_art.h"
#include "base/unique_handle.h"
#include "ui/custom_button.h"
#include "ui/png_image.h"
#include "ui/sub_settings_dlg.h"

namespace orva {

struct InstallSettingsChoice {
    bool custom = false;
    // The labels of the unticked products, in list order.
    std::vector<std::wstring> unticked;
};

class CInstallSettingsDlg {
public:
    // names: the offered products; ticked: each one's state when the custom choice is shown.
    CInstallSettingsDlg(std::vector<std::wstring> names, std::vector<bool> ticked, bool custom);
    CInstallSettingsDlg(const CInstallSettingsDlg&) = delete;
    CInstallSettingsDlg& operator=(const CInstallSettingsDlg&) = delete;

    // IDOK when the choice was confirmed (then in choice()), IDCANCEL otherwise.
    INT_PTR DoModal(HWND owner);
    const InstallSettingsChoice& choice() const { return choice_; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnPaint();
    void OnProductBoxChanged(bool allTicked);
    void CheckRadio(int id);
    void SetControlFont(int id, UniqueGdiObject& font, int points, int weight);

    std::vector<std::wstring> names_;
    std::vector<bool> ticked_;
    bool custom_;
    InstallSettingsChoice choice_;
    HWND hwnd_ = nullptr;
    int templateHeight_ = 0;  // the client height before the texts grew
    CSubSettingsDlg list_;
    CCustomButtonCtrlT okButton_;
    HeaderBanner header_;
    UniqueGdiObject titleFont_;
    UniqueGdiObject choiceFont_;
    UniqueGdiObject textFont_;
    UniqueGdiObject noteFont_;
    UniqueGdiObject buttonFont_;
    UniqueGdiObject background_;
};

}  // namespace orva
