// "Customize" (1007): a chevron image followed by the caption. Each click toggles the expanded
// state; the chevron points up while expanded and turns blue while hovered.
#pragma once

#include "ui/image_ids.h"
#include "ui/self_drawn_button.h"

namespace orva {

class CCustomImageButtonCtrlT : public CSelfDrawnButton {
public:
    CCustomImageButtonCtrlT() : CSelfDrawnButton(40) {}

    COLORREF background = 0xFAFAFA;
    COLORREF textColour = 0x333333;

    bool expanded() const { return expanded_; }
    // Sets the state without a click (a page that collapses the settings area).
    void SetExpanded(bool expanded);
    // The PNG id now shown (235-238).
    UINT currentImage() const { return image_; }
    // The chevron, 2 pixels and the caption.
    bool NeededTextExtent(SIZE* size) override;

protected:
    void Paint(HDC dc, const RECT& client) override;
    void OnHover(bool over) override;
    void OnRelease(bool inside) override;

private:
    bool expanded_ = false;
    UINT image_ = kImageChevronDown;
};

}  // namespace orva
