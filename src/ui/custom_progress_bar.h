// The progress bar 1017: white, filled green from the left to the position, with a grey frame.
// It is drawn when its background is erased (WM_ERASEBKGND), and on WM_PAINT and WM_PRINTCLIENT
// as well, so a position change always shows whether or not the bar asked for an erase.
#pragma once

#include "ui/subclassed_control.h"

namespace orva {

constexpr COLORREF kProgressBackground = 0xFFFFFF;
constexpr COLORREF kProgressFill = 0x4A9700;
constexpr COLORREF kProgressFrame = 0xBBBBBB;

// The filled width of a bar of the width at the position in the range; 0 unless the range is
// positive, never more than the width.
int ProgressFillWidth(int width, int position, int lower, int upper);

class CCustomProgressBarCtrlT : public CSubclassedControl {
protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    AccessibleKind Accessible() const override { return {ROLE_SYSTEM_PROGRESSBAR, false}; }

private:
    void Paint(HDC dc);
};

}  // namespace orva
