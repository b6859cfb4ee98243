/*
 * Builds and drives a scrollable child dialog listing products as self-drawn check boxes. Create
 * makes the dialog over the given area and adds a disabled, ticked box for the hub row plus one
 * box per name, ticked as ticked says. It records the content size for the scroll bars. Box clicks
 * post kProductBoxChanged to the parent, and UntickedNames and AllTicked read the boxes back.
 * Scroll moves the content for scroll bars and the wheel, keeping origin_ and the scroll positions
 * in step.
 */
#include "ui/sub_settings_dlg.h"

#include <windowsx.h>

#include <algorithm>

#include "res/resource.h"
#include "ui/dialog_proc.h"
#include "ui/segoe_font.h"

namespace orva {

namespace {

constexpr COLORREF kListBackground = 0xFAFAFA;
constexpr COLORREF kLabelColour = 0x333333;

// Pixels at 96 DPI scaled to dpi; 8 at 144 DPI gives 12.
int Scaled(int pixels, int dpi) { return ::MulDiv(pixels, dpi, 96); }

}  // namespace

bool CSubSettingsDlg::Create(HWND parent, const RECT& area, const std::wstring& hubRow,
                             const std::vector<std::wstring>& names, const std::vector<bool>& ticked) {
    hwnd_ = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PRODUCT_LIST), parent, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
    if (hwnd_ == nullptr) return false;
    // The id lets the parent, and whoever drives the dialog, find the list.
    ::SetWindowLongPtrW(hwnd_, GWLP_ID, IDD_PRODUCT_LIST);
    ::SetWindowPos(hwnd_, nullptr, area.left + 1, area.top + 1, area.right - area.left - 2, area.bottom - area.top - 2,
                   SWP_NOZORDER | SWP_NOACTIVATE);

    const int dpi = ScreenDpi();
    background_.reset(::CreateSolidBrush(kListBackground));
    windowFont_ = CreateSegoeFont(13, FW_NORMAL);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_.get()), FALSE);
    const LOGFONTW label = SegoeLogFont(9, FW_NORMAL);

    const int margin = Scaled(8, dpi);
    const int gap = Scaled(15, dpi);
    // The box is as tall as its image; a line of the label font needs a little more.
    const int height = std::max(Scaled(13, dpi), static_cast<int>(-label.lfHeight * 4 / 3));
    const int width = Scaled(200, dpi) + margin;
    int top = margin;
    // Runs to names.size() inclusive: index 0 is the hub row and index i is name i - 1, with id
    // IDC_FIRST_PRODUCT_BOX + i.
    for (size_t i = 0; i <= names.size(); ++i) {
        const std::wstring& text = i == 0 ? hubRow : names[i - 1];
        HWND window = ::CreateWindowExW(0, L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, margin, top,
                                        width, height, hwnd_,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIRST_PRODUCT_BOX + i)),
                                        ::GetModuleHandleW(nullptr), nullptr);
        auto box = std::make_unique<CCustomImageCheckCtrlT>();
        box->background = kListBackground;
        box->border = kListBackground;
        box->textColour = kLabelColour;
        // Images and font are set only when Attach succeeds. The box is stored either way, so
        // vector indexes keep matching control ids.
        if (box->Attach(window)) {
            box->LoadImages();
            box->SetFont(label);
        }
        if (i == 0) ::EnableWindow(window, FALSE);  // the hub is always installed
        // A name with no matching ticked entry starts unticked.
        box->SetCheck(i == 0 || (i - 1 < ticked.size() && ticked[i - 1]));
        boxes_.push_back(std::move(box));
        content_.cx = std::max<LONG>(content_.cx, margin + width);
        // Height ends one margin below the latest box. Example: at 96 DPI with 16-high boxes and a
        // 15 gap, three boxes start at 8, 39 and 70, so cy is 94.
        content_.cy = top + height + margin;
        top += height + gap;
    }
    UpdateScrollBars();
    ::ShowWindow(hwnd_, SW_SHOW);
    return true;
}

void CSubSettingsDlg::TickAll() {
    for (auto& box : boxes_) box->SetCheck(true);
}

std::vector<std::wstring> CSubSettingsDlg::UntickedNames() const {
    std::vector<std::wstring> names;
    // Starts at 1, so the hub row is never reported.
    for (size_t i = 1; i < boxes_.size(); ++i) {
        if (boxes_[i]->checked()) continue;
        wchar_t text[512] = {};
        ::GetWindowTextW(boxes_[i]->hwnd(), text, 512);
        names.push_back(text);
    }
    return names;
}

bool CSubSettingsDlg::AllTicked() const {
    return std::all_of(boxes_.begin(), boxes_.end(), [](const auto& box) { return box->checked(); });
}

void CSubSettingsDlg::OnBoxClicked(int index) {
    // Index 0, the disabled hub, and ids outside the list are ignored.
    if (index <= 0 || static_cast<size_t>(index) >= boxes_.size()) return;
    HWND parent = ::GetParent(hwnd_);
    // Posts wParam 0 when a box was cleared, and 1 when a tick made every box ticked. A tick that
    // leaves other boxes clear posts nothing.
    if (!boxes_[index]->checked()) {
        ::PostMessageW(parent, kProductBoxChanged, 0, 0);
    } else if (AllTicked()) {
        ::PostMessageW(parent, kProductBoxChanged, 1, 0);
    }
}

void CSubSettingsDlg::UpdateScrollBars() {
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range runs from 0 to the content size less one, with a page of the client size, so a
    // client at least as large as the content has no room to scroll.
    info.nMax = content_.cy - 1;
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = origin_.y;
    ::SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    info.nMax = content_.cx - 1;
    info.nPage = static_cast<UINT>(client.right);
    info.nPos = origin_.x;
    ::SetScrollInfo(hwnd_, SB_HORZ, &info, TRUE);
}

void CSubSettingsDlg::Scroll(int bar, int code, int wheelDelta) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(hwnd_, bar, &info)) return;
    // The largest position; content 94 tall in a 60-high client gives 34.
    const int range = std::max(0, info.nMax - info.nMin + 1 - static_cast<int>(info.nPage));
    int step = static_cast<int>(info.nPage);
    // A vertical line step is a fifth of the range, at least 1 (34 gives 6); a horizontal line
    // step is a whole page.
    if (bar == SB_VERT) step = range < 5 ? 1 : range / 5;
    int position = info.nPos;
    switch (code) {
        case SB_LINEUP: position -= step; break;
        case SB_LINEDOWN: position += step; break;
        case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: position = info.nTrackPos; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = range; break;
        // The wheel delta is used directly in pixels; one forward notch of 120 moves the content
        // 120 toward the top before clamping.
        case -1: position -= wheelDelta; break;  // the mouse wheel
        default: return;
    }
    position = std::clamp(position, 0, range);
    const int moved = position - info.nPos;
    if (moved == 0) return;
    info.fMask = SIF_POS;
    info.nPos = position;
    ::SetScrollInfo(hwnd_, bar, &info, TRUE);
    if (bar == SB_VERT) {
        origin_.y = position;
        ::ScrollWindowEx(hwnd_, 0, -moved, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    } else {
        origin_.x = position;
        ::ScrollWindowEx(hwnd_, -moved, 0, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    }
}

INT_PTR CALLBACK CSubSettingsDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteDialogMessage(hwnd, message, wParam, lParam, &CSubSettingsDlg::hwnd_, &CSubSettingsDlg::HandleMessage);
}

INT_PTR CSubSettingsDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_COMMAND:
            // The control id less the first box id gives the box's index.
            if (HIWORD(wParam) == BN_CLICKED) OnBoxClicked(LOWORD(wParam) - IDC_FIRST_PRODUCT_BOX);
            return TRUE;
        case WM_VSCROLL: Scroll(SB_VERT, LOWORD(wParam), 0); return TRUE;
        case WM_HSCROLL: Scroll(SB_HORZ, LOWORD(wParam), 0); return TRUE;
        case WM_MOUSEWHEEL: Scroll(SB_VERT, -1, GET_WHEEL_DELTA_WPARAM(wParam)); return TRUE;
        case WM_SIZE: UpdateScrollBars(); return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORBTN:
        // The dialog, its buttons and its statics all paint on the list background brush.
        case WM_CTLCOLORSTATIC: return reinterpret_cast<INT_PTR>(background_.get());
        case WM_ERASEBKGND: {
            RECT client = {};
            ::GetClientRect(hwnd_, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(background_.get()));
            ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace orva
