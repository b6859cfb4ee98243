/*
 * A self-drawn check box that can also act as a text label or link. checked_ holds the check
 * state, and current_ indexes kImageIds to pick one of five images. SetCheck, hover, release,
 * WM_ENABLE and the space key each recompute current_ from checked_ and the enabled state, while
 * BM_GETCHECK and BM_SETCHECK go through checked_. In label mode the images and check state are
 * bypassed, and a click only opens the log when logLink is set. Images are drawn only after
 * LoadImages sets hasImages_, but the layout always reserves the scaled nominal image square.
 */
#include "ui/custom_image_check.h"

#include <algorithm>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "ui/custom_button.h"
#include "ui/image_cache.h"
#include "ui/image_ids.h"
#include "ui/link_opener.h"

namespace orva {

namespace {

// The order matches ImageIndex, so current_ indexes this table directly.
constexpr UINT kImageIds[5] = {kImageCheckUnchecked, kImageCheckUncheckedHover, kImageCheckChecked,
                               kImageCheckCheckedHover, kImageCheckCheckedDisabled};
// The unscaled edge of the check image, used for layout whether or not an image is loaded.
constexpr int kNominalImageSize = 20;

}  // namespace

void CCustomImageCheckCtrlT::LoadImages() {
    // Labels never draw images, so hasImages_ stays false for them.
    if (labelMode) return;
    // Decoded when first painted: a hidden window never pays for them.
    hasImages_ = true;
    Invalidate();
}

void CCustomImageCheckCtrlT::SetCheck(bool checked) {
    if (labelMode) return;
    checked_ = checked;
    // Only the checked state has a disabled image; unchecked uses kUnchecked whether or not the
    // window is enabled.
    current_ = checked ? (::IsWindowEnabled(hwnd()) ? kChecked : kCheckedDisabled) : kUnchecked;
    Invalidate();
}

int CCustomImageCheckCtrlT::TextWidth() {
    HDC dc = ::GetDC(hwnd());
    // With no device context the width is 0.
    if (dc == nullptr) return 0;
    // The caption font is selected so the measurement matches what Paint draws. The previous
    // object is put back before the DC is released.
    HGDIOBJ previous = ::SelectObject(dc, CaptionFont());
    RECT area = {0, 0, 0, 0};
    const std::wstring caption = Text();
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::ReleaseDC(hwnd(), dc);
    return area.right - area.left;
}

int CCustomImageCheckCtrlT::TotalWidth() {
    // Example: a text 100 pixels wide at scale 1.25 gives 100 + 25 + 10 = 135.
    return TextWidth() + static_cast<int>(ControlImageScale() * kNominalImageSize) + 10;
}

bool CCustomImageCheckCtrlT::NeededTextExtent(SIZE* size) {
    const SIZE caption = CaptionExtent(DT_NOPREFIX);
    if (caption.cx == 0) return false;
    if (labelMode) {
        // Only a link label (neither plain nor centred by measure) is indented 10 pixels, matching
        // the indent PaintLabel applies.
        const int indent = !plainLabel && !centreByMeasure ? 10 : 0;
        *size = SIZE{caption.cx + indent, caption.cy};
        RECT client = {};
        ::GetClientRect(hwnd(), &client);
        // The caption is wrapped only when its one line is wider than the client. It wraps at the
        // client width minus the indent, and the wrapped extent replaces the whole size.
        if (wrapsLabel && size->cx > client.right) *size = WrappedExtent(client.right - indent);
        return true;
    }
    const double scale = ControlImageScale();
    const int image = static_cast<int>(kNominalImageSize * scale);
    *size = SIZE{image + 10 + caption.cx, std::max<LONG>(caption.cy, image)};
    return true;
}

SIZE CCustomImageCheckCtrlT::WrappedExtent(int width) {
    const std::wstring caption = Text();
    HDC dc = ::GetDC(hwnd());
    if (dc == nullptr) return SIZE{};
    const HGDIOBJ previous = ::SelectObject(dc, CaptionFont());
    // The right edge is fixed at the width, and DT_CALCRECT with DT_WORDBREAK moves the bottom
    // down to the wrapped height.
    RECT area = {0, 0, width, 0};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::ReleaseDC(hwnd(), dc);
    return SIZE{area.right, area.bottom};
}

void CCustomImageCheckCtrlT::OnHover(bool over) {
    if (labelMode) return;
    // Hover shows the hover image of the current check state; leaving returns to the resting image
    // of checked_.
    current_ = over ? (checked_ ? kCheckedHover : kUncheckedHover) : RestingImage();
}

void CCustomImageCheckCtrlT::OpenLogFile() {
    RegisterOwnPage(Log().path());
    OpenLink(hwnd(), Log().path());
}

void CCustomImageCheckCtrlT::OnRelease(bool inside) {
    if (labelMode) {
        // A release outside a label does nothing.
        if (!inside) return;
        if (logLink) OpenLogFile();
        return;
    }
    // With ownerToggles the image falls back to the resting image of the unchanged state until the
    // owner calls SetCheck.
    if (inside && !ownerToggles) checked_ = !checked_;
    current_ = RestingImage();
}

bool CCustomImageCheckCtrlT::HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case BM_GETCHECK: *result = checked_ ? BST_CHECKED : BST_UNCHECKED; return true;
        case BM_SETCHECK:
            // Any wParam other than BST_CHECKED, BST_INDETERMINATE included, unchecks the box.
            SetCheck(wParam == BST_CHECKED);
            *result = 0;
            return true;
        case WM_KEYUP:
            // The space bar clicks a focused check box, or opens a focused log link, as the
            // mouse does.
            if (wParam == VK_SPACE && (::SendMessageW(hwnd(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0) {
                if (!labelMode && !ownerToggles) {
                    checked_ = !checked_;
                    current_ = RestingImage();
                } else if (labelMode && logLink) {
                    OpenLogFile();
                }
            }
            // Returning false lets WM_KEYUP go on past this handler after the state change.
            return false;
        case WM_ENABLE:
            // Only the checked state has an enabled and a disabled image, so an unchecked box
            // keeps its image. Default handling runs before the repaint is requested.
            if (checked_ && !labelMode) current_ = wParam != 0 ? kChecked : kCheckedDisabled;
            *result = DefaultMessage(message, wParam, lParam);
            Invalidate();
            return true;
        case WM_ERASEBKGND: {
            RECT client = {};
            ::GetClientRect(hwnd(), &client);
            // The whole client area is filled with the background, and 1 reports the erase as
            // done.
            FillSolid(reinterpret_cast<HDC>(wParam), client, background);
            *result = 1;
            return true;
        }
        default: return false;
    }
}

void CCustomImageCheckCtrlT::PaintFrame(HDC dc, const RECT& client, int imageHeight) {
    const double scale = ControlImageScale();
    RECT frame = client;
    if (!labelMode) {
        // For a check box the frame surrounds the caption. It starts past the scaled image and its
        // 10-pixel gap, is vertically centred on the image, and is 1.2 times the image tall.
        // Example: a 30-pixel client with a 20-pixel image at scale 1 gives top 5 and bottom 29.
        frame.left = static_cast<int>(kNominalImageSize * scale) + 10;
        frame.top = static_cast<int>((client.bottom - client.top - imageHeight * scale) / 2);
        frame.bottom = frame.top + static_cast<int>(1.2 * imageHeight * scale);
    } else if (centreByMeasure) {
        // A measured label gets a frame as tall as its single line, centred vertically, spanning
        // the full client width.
        RECT measured = client;
        const std::wstring caption = Text();
        ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured,
                    DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        const int height = measured.bottom - measured.top;
        frame.top = (client.bottom - client.top - height) / 2;
        frame.bottom = frame.top + height;
    }
    // The stock pen is selected again at the end, so this pen is no longer selected when it is
    // deleted at the end of scope.
    UniqueGdiObject pen(::CreatePen(PS_DOT, 1, kFrameColour));
    ::SelectObject(dc, pen.get());
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SetBkColor(dc, background);
    ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
}

void CCustomImageCheckCtrlT::PaintLabel(HDC dc, const RECT& client, const std::wstring& caption) {
    // A plain label is black, otherwise link blue; the countdown control is red either way. This
    // overrides the colour Paint set.
    COLORREF colour = plainLabel ? 0 : kLinkBlue;
    if (::GetDlgCtrlID(hwnd()) == kRedLabelControlId) colour = kLabelRed;
    ::SetTextColor(dc, colour);
    RECT area = client;
    if (!plainLabel && !centreByMeasure) area.left += 10;
    if (centreByMeasure) {
        RECT measured = area;
        ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured,
                    DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        const int height = measured.bottom - measured.top;
        // The measured line height is centred vertically in the client area.
        area.top = (client.bottom - client.top - height) / 2;
        area.bottom = area.top + height;
    }
    if (wrapsLabel) {
        RECT measured = area;
        ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
        if (measured.right > area.right) {
            // Wrapped text keeps DT_RIGHT and otherwise only the DT_CENTER bit. DT_VCENTER is
            // dropped because it applies to single lines only.
            const UINT centred = textFormat == DT_RIGHT ? DT_RIGHT : textFormat & DT_CENTER;
            ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                        centred | DT_NOPREFIX | DT_WORDBREAK);
            // Wrapped text is already drawn, so the single-line draw below is skipped.
            return;
        }
    }
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                textFormat | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

AccessibleKind CCustomImageCheckCtrlT::Accessible() const {
    if (!labelMode) return {ROLE_SYSTEM_CHECKBUTTON, false};
    // A label counts as a link when its textColour is link blue or it opens the log; PaintLabel
    // chooses its drawn colour separately.
    return {textColour == kLinkBlue || logLink ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_STATICTEXT, false};
}

void CCustomImageCheckCtrlT::Paint(HDC dc, const RECT& client) {
    ::SelectObject(dc, CaptionFont());
    // There is no image in label mode or before LoadImages. An empty image falls back to the
    // nominal height.
    const PngImage* image = labelMode || !hasImages_ ? nullptr : &SharedImage(kImageIds[current_]);
    const int imageHeight = image != nullptr && !image->empty() ? image->height() : kNominalImageSize;
    // A framed control fills exactly the client area; otherwise the fill also covers one pixel to
    // the left of it.
    if (framed) {
        FillSolid(dc, client, background);
        PaintFrame(dc, client, imageHeight);
    } else {
        RECT widened = client;
        widened.left -= 1;
        FillSolid(dc, widened, background);
    }
    ::SetTextColor(dc, ::IsWindowEnabled(hwnd()) ? textColour : kDisabledTextColour);
    ::SetBkMode(dc, TRANSPARENT);
    const std::wstring caption = Text();
    if (labelMode) {
        PaintLabel(dc, client, caption);
        return;
    }
    const double scale = ControlImageScale();
    const int size = static_cast<int>(kNominalImageSize * scale);
    if (image != nullptr) {
        const int width = static_cast<int>(image->width() * scale);
        const int height = static_cast<int>(image->height() * scale);
        // The image is drawn at its own scaled size at the left edge, centred vertically.
        SharedImageFor(kImageIds[current_], width).Draw(dc, 0, (client.bottom - client.top - height) / 2, width, height);
    }
    RECT area = client;
    // The caption starts after the nominal scaled square, not the actual image width, matching
    // NeededTextExtent and TotalWidth.
    area.left = size + 10;
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace orva
