// The product list of the installation settings: a child dialog (resource 154) holding one
// self-drawn check box per product, with ids from 101 upwards. Row 0 is the hub, ticked and
// locked; the rows below are the offered products. A click on a box tells the parent dialog
// (kProductBoxChanged) whether the choice is now full or custom. The list scrolls when its
// rows do not fit.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "ui/custom_image_check.h"

namespace orva {

// Posted to the parent dialog when a product box was clicked: wParam 0 when the box is now
// unticked, 1 when it is now ticked and every box is ticked.
constexpr UINT kProductBoxChanged = 0x8065;

class CSubSettingsDlg {
public:
    CSubSettingsDlg() = default;
    CSubSettingsDlg(const CSubSettingsDlg&) = delete;
    CSubSettingsDlg& operator=(const CSubSettingsDlg&) = delete;

    // Creates the list inside `area` of the parent (1 pixel inside on each side) with the hub's
    // row and one row per name; `ticked` gives each name's first state.
    bool Create(HWND parent, const RECT& area, const std::wstring& hubRow, const std::vector<std::wstring>& names,
                const std::vector<bool>& ticked);
    HWND hwnd() const { return hwnd_; }

    void TickAll();
    // The labels of the unticked rows, in row order.
    std::vector<std::wstring> UntickedNames() const;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnBoxClicked(int index);
    void UpdateScrollBars();
    void Scroll(int bar, int code, int wheelDelta);
    bool AllTicked() const;

    HWND hwnd_ = nullptr;
    std::vector<std::unique_ptr<CCustomImageCheckCtrlT>> boxes_;
    UniqueGdiObject windowFont_;
    UniqueGdiObject background_;
    SIZE content_ = {};
    POINT origin_ = {};  // how far the rows are scrolled
};

}  // namespace orva
