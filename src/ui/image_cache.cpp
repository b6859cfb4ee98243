/*
 * Caches each resource image once in a static map and returns references to it; SharedImageFor
 * substitutes the large variant when it is needed and loads.
 */
#include "ui/image_cache.h"

#include <map>

#include "ui/image_ids.h"

namespace orva {

const PngImage& SharedImage(UINT id) {
    static std::map<UINT, PngImage> images;
    auto found = images.find(id);
    if (found == images.end()) {
        // Inserted before Load, so whatever Load leaves is cached and never loaded again; std::map
        // nodes never move, so earlier references stay valid.
        found = images.emplace(id, PngImage()).first;
        found->second.Load(id);
    }
    return found->second;
}

const PngImage& SharedImageFor(UINT id, int drawnWidth) {
    const PngImage& image = SharedImage(id);
    const UINT sharp = ImageIdForWidth(id, image.width(), drawnWidth);
    if (sharp == id || image.empty()) return image;
    const PngImage& larger = SharedImage(sharp);
    return larger.empty() ? image : larger;
}

}  // namespace orva
