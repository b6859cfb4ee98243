#include "ui/image_cache.h"

#include <map>

namespace orva {

const PngImage& SharedImage(UINT id) {
    static std::map<UINT, PngImage> images;
    auto found = images.find(id);
    if (found == images.end()) {
        found = images.emplace(id, PngImage()).first;
        found->second.Load(id);
    }
    return found->second;
}

}  // namespace orva
