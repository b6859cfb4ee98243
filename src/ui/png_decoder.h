// Decodes the PNG images the installer carries (8 bits a sample, not interlaced: grey, RGB,
// palette with or without transparency, grey with alpha, RGBA) into top-down 32-bit pixels in
// the order blue, green, red, alpha, with the colours premultiplied by alpha, as GDI's
// AlphaBlend and DIB sections take them. Any other kind of PNG, and damaged data, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orva {

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, premultiplied BGRA
};

// False, with `image` left empty, when the bytes are not a PNG this decoder reads.
bool DecodePng(const uint8_t* data, size_t size, DecodedPng& image);

}  // namespace orva
