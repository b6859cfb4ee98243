/*
 * A toggle button drawn as a chevron image followed by its caption. SetExpanded, hover and release
 * each recompute image_ from expanded_, so the resting chevron always matches the state. Paint and
 * NeededTextExtent scale the chevron by ControlImageScale and place the caption 2 pixels to its
 * right.
 */
#include "ui/custom_image_button.h"

#include <algorithm>

#include "ui/image_cache.h"
#include "ui/image_ids.h"

namespace orva {

namespace {

// Expanded shows the up chevron and collapsed shows the down one. The hover images are chosen
// separately in OnHover.
UINT RestingImage(bool expanded) { return expanded ? kImageChevronUp : kImageChevronDown; }

}  // namespace

void CCustomImageButtonCtrlT::SetExpanded(bool expanded) {
    expanded_ = expanded;
    image_ = RestingImage(expanded_);
    Invalidate();
}

void CCustomImageButtonCtrlT::OnHover(bool over) {
    image_ = over ? (expanded_ ? kImageChevronUpHover : kImageChevronDownHover) : RestingImage(expanded_);
}

void CCustomImageButtonCtrlT::OnRelease(bool inside) {
    // A release outside the control leaves the state as it was; only the image goes back to
    // resting.
    if (inside) expanded_ = !expanded_;
    image_ = RestingImage(expanded_);
}

bool CCustomImageButtonCtrlT::NeededTextExtent(SIZE* size) {
    const SIZE caption = CaptionExtent();
    // With an empty caption this returns false and leaves size untouched.
    if (caption.cx == 0) return false;
    const PngImage& image = SharedImage(image_);
    const double scale = ControlImageScale();
    *size = SIZE{static_cast<int>(image.width() * scale) + 2 + caption.cx,
                 std::max(caption.cy, static_cast<LONG>(image.height() * scale))};
    return true;
}

void CCustomImageButtonCtrlT::Paint(HDC dc, const RECT& client) {
    RECT widened = client;
    widened.left -= 1;
    FillSolid(dc, widened, background);
    const PngImage& image = SharedImage(image_);
    const double scale = ControlImageScale();
    const int width = static_cast<int>(image.width() * scale);
    const int height = static_cast<int>(image.height() * scale);
    SharedImageFor(image_, width).Draw(dc, 0, (client.bottom - client.top - height) / 2, width, height);

    RECT area = client;
    area.left += width + 2;
    DrawCaption(dc, area, textColour, 0);
}

}  // namespace orva
