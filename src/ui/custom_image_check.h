// A check box drawn from five images with its caption beside it; or, in label mode, a one-line
// label (black) or link (blue) without image. It answers BM_GETCHECK and BM_SETCHECK itself, so
// the owner reads and sets it like an ordinary check box.
#pragma once

#include "ui/png_image.h"
#include "ui/self_drawn_button.h"

namespace orva {

constexpr COLORREF kLinkBlue = 0xCE6B07;
constexpr COLORREF kLabelRed = 0x0000FF;
constexpr COLORREF kFrameColour = 0x4F4F2F;
// The countdown line, drawn red in label mode.
constexpr int kRedLabelControlId = 1068;

class CCustomImageCheckCtrlT : public CSelfDrawnButton {
public:
    enum ImageIndex { kUnchecked = 0, kUncheckedHover = 1, kChecked = 2, kCheckedHover = 3, kCheckedDisabled = 4 };

    CCustomImageCheckCtrlT() : CSelfDrawnButton(40) {}

    COLORREF background = 0xFAFAFA;
    COLORREF border = 0xFAFAFA;
    COLORREF textColour = 0;
    bool labelMode = false;
    bool centreByMeasure = false;
    bool plainLabel = false;
    UINT textFormat = 0;  // DT_LEFT (0) or DT_RIGHT (2) in label mode
    // Label mode: a text wider than the control goes on over more lines (from the top) instead
    // of being cut; the owner gives the control the height NeededTextExtent says.
    bool wrapsLabel = false;
    bool framed = false;
    // A click leaves the check state to the owner.
    bool ownerToggles = false;
    // Label-mode click: opens the installer log file. (A learn-more label's click reaches its
    // owner as WM_COMMAND, which opens the statistics information dialog.)
    bool logLink = false;

    // The five images 216, 215, 214, 213, 368 (label mode draws none), each decoded when first
    // painted.
    void LoadImages();
    void SetCheck(bool checked);
    bool checked() const { return checked_; }
    int currentImage() const { return current_; }

    // The caption's single-line width in the control's font.
    int TextWidth();
    // Text width + image width × scale + 10: the width owners give the control.
    int TotalWidth();
    // A check box: the image, 10 pixels and the caption; a label: its one line, 10 pixels in
    // where a link label is indented.
    bool NeededTextExtent(SIZE* size) override;

protected:
    bool HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void Paint(HDC dc, const RECT& client) override;
    // A check box; in label mode a link when it is drawn blue or opens the log, else plain text.
    AccessibleKind Accessible() const override;
    void OnHover(bool over) override;
    void OnRelease(bool inside) override;

private:
    int RestingImage() const { return checked_ ? kChecked : kUnchecked; }
    void PaintFrame(HDC dc, const RECT& client, int imageHeight);
    void PaintLabel(HDC dc, const RECT& client, const std::wstring& caption);
    // The caption wrapped at the width.
    SIZE WrappedExtent(int width);
    // The installer log, opened by a log link.
    void OpenLogFile();

    bool checked_ = false;
    int current_ = kUnchecked;
    bool hasImages_ = false;
};

}  // namespace orva
