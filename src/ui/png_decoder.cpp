/*
 * Decodes a PNG held in memory into premultiplied BGRA pixels. It accepts only 8-bit samples,
 * non-interlaced images and sides up to 4096. DecodePng walks the chunks, reading the header, the
 * palette and the palette's transparency, and joins every IDAT body. It then inflates the whole
 * stream with zlib in one call, undoes each row's filter, and converts each pixel to four bytes.
 * Any malformed or unsupported input returns false and leaves the output empty.
 */
#include "ui/png_decoder.h"

#include <zlib.h>

#include <cstring>
#include <utility>

namespace orva {

namespace {

// The standard PNG file signature, which every file must begin with.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger images are not among the installer's; the bound keeps a damaged header from asking for
// gigabytes.
constexpr uint32_t kMaxSide = 4096;

enum ColourType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

// PNG stores lengths and header fields most significant byte first.
uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Gives the samples per pixel, which at 8 bits is also the bytes per pixel. A result of 0 marks a
// colour type the decoder rejects.
int SamplesPerPixel(uint8_t colourType) {
    switch (colourType) {
        case kGrey:
        case kPalette: return 1;
        case kGreyAlpha: return 2;
        case kRgb: return 3;
        case kRgba: return 4;
        default: return 0;
    }
}

// Picks whichever of left, up and up-left is nearest to left + up - up-left, preferring left and
// then up on ties. For example, a=10, b=20, c=15 gives p=15 and returns 15.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the filter of each row in place; `rows` holds per row its filter byte and `stride`
// bytes. False for an unknown filter.
bool Unfilter(uint8_t* rows, uint32_t height, size_t stride, int bpp) {
    const uint8_t* previous = nullptr;
    for (uint32_t y = 0; y < height; ++y) {
        // Each row takes stride + 1 bytes because of its leading filter byte.
        uint8_t* row = rows + y * (stride + 1);
        const uint8_t filter = row[0];
        uint8_t* line = row + 1;
        for (size_t i = 0; i < stride; ++i) {
            // Neighbours outside the image count as 0: the first bpp bytes of a row have no left
            // neighbour, and the first row has no row above.
            const int left = i >= static_cast<size_t>(bpp) ? line[i - bpp] : 0;
            const int up = previous != nullptr ? previous[i] : 0;
            const int upLeft = previous != nullptr && i >= static_cast<size_t>(bpp) ? previous[i - bpp] : 0;
            switch (filter) {
                case 0: break;
                case 1: line[i] = static_cast<uint8_t>(line[i] + left); break;
                case 2: line[i] = static_cast<uint8_t>(line[i] + up); break;
                case 3: line[i] = static_cast<uint8_t>(line[i] + ((left + up) >> 1)); break;
                case 4: line[i] = static_cast<uint8_t>(line[i] + Paeth(left, up, upLeft)); break;
                default: return false;
            }
        }
        // The row just rebuilt becomes the reference for the next one, so rows must be undone from
        // top to bottom.
        previous = line;
    }
    return true;
}

uint8_t Premultiply(uint8_t colour, uint8_t alpha) {
    // Rounds colour × alpha / 255 to the nearest value: colour 200 at alpha 128 gives 100.
    return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedPng& image) {
    // The output is cleared first, so every failure path leaves an empty image.
    image = DecodedPng();
    if (data == nullptr || size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0) {
        return false;
    }
    uint32_t width = 0, height = 0;
    uint8_t colourType = 0;
    bool headerSeen = false, ended = false;
    uint8_t palette[256][4] = {};
    size_t paletteSize = 0;
    std::vector<uint8_t> compressed;
    // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, hence the 12.
    // Unknown chunk types are skipped, and nothing after IEND is read.
    for (size_t at = sizeof(kSignature); at + 12 <= size && !ended;) {
        const uint32_t length = BigEndian32(data + at);
        // Written as a subtraction so a huge length cannot overflow the sum; at + 12 <= size
        // already holds here.
        if (length > size - at - 12) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = data + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13 || headerSeen) return false;
            width = BigEndian32(body);
            height = BigEndian32(body + 4);
            colourType = body[9];
            // 8 bits a sample, deflate, the standard filters, no interlace.
            if (body[8] != 8 || body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
            if (SamplesPerPixel(colourType) == 0) return false;
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
            headerSeen = true;
        } else if (!headerSeen) {
            return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length % 3 != 0 || length / 3 > 256) return false;
            paletteSize = length / 3;
            for (size_t i = 0; i < paletteSize; ++i) {
                palette[i][0] = body[i * 3];
                palette[i][1] = body[i * 3 + 1];
                palette[i][2] = body[i * 3 + 2];
                palette[i][3] = 0xFF;
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // Only the palette's transparency is read; grey and RGB images of the installer have none.
            if (colourType == kPalette) {
                // The transparency table may be shorter than the palette; entries past its end
                // keep alpha 0xFF.
                if (length > paletteSize) return false;
                for (size_t i = 0; i < length; ++i) palette[i][3] = body[i];
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The bodies are joined because the zlib stream may be split across several IDAT
            // chunks.
            compressed.insert(compressed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += 12 + static_cast<size_t>(length);
    }
    if (!headerSeen || !ended || compressed.empty()) return false;
    if (colourType == kPalette && paletteSize == 0) return false;

    const int bpp = SamplesPerPixel(colourType);
    const size_t stride = static_cast<size_t>(width) * bpp;
    // This is exactly the size the inflated data must have: a 100-pixel-wide RGBA image needs 401
    // bytes per row.
    std::vector<uint8_t> rows((stride + 1) * height);
    uLongf inflated = static_cast<uLongf>(rows.size());
    if (uncompress(rows.data(), &inflated, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
        inflated != rows.size()) {
        return false;
    }
    if (!Unfilter(rows.data(), height, stride, bpp)) return false;

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    uint8_t* out = pixels.data();
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = rows.data() + y * (stride + 1) + 1;
        for (uint32_t x = 0; x < width; ++x, in += bpp, out += 4) {
            uint8_t r, g, b, a;
            switch (colourType) {
                case kGrey: r = g = b = in[0]; a = 0xFF; break;
                case kGreyAlpha: r = g = b = in[0]; a = in[1]; break;
                case kRgb: r = in[0]; g = in[1]; b = in[2]; a = 0xFF; break;
                case kRgba: r = in[0]; g = in[1]; b = in[2]; a = in[3]; break;
                default:
                    // A palette index past the end of the palette fails the decode.
                    if (in[0] >= paletteSize) return false;
                    r = palette[in[0]][0]; g = palette[in[0]][1]; b = palette[in[0]][2]; a = palette[in[0]][3];
                    break;
            }
            // Stored as blue, green, red, alpha, with each colour premultiplied by alpha.
            out[0] = Premultiply(b, a);
            out[1] = Premultiply(g, a);
            out[2] = Premultiply(r, a);
            out[3] = a;
        }
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels = std::move(pixels);
    return true;
}

}  // namespace orva
