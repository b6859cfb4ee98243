/*
 * Builds PNG files byte by byte and checks three things about DecodePng: each supported colour
 * type comes out as premultiplied BGRA, every row filter is undone, and malformed input is refused
 * with the output left empty. MakePng writes the signature, an IHDR from PngParts, optional PLTE
 * and tRNS chunks, the zlib-compressed rows split over two IDAT chunks, and an optional IEND.
 * PutChunk frames each chunk with its length and a CRC-32. Decoded wraps DecodePng, checks there
 * are four bytes per pixel, and returns an empty buffer on refusal.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/png_decoder.h"

namespace orva {
namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian: the shift runs 24, 16, 8, 0, so 13 is written as 00 00 00 0D, the way PNG stores
// lengths and IHDR fields.
void Put32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& body) {
    Put32(out, static_cast<uint32_t>(body.size()));
    // The CRC covers the type and the body but not the length, so start is taken after the length
    // has been written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The defaults describe a valid 1 x 1, 8-bit RGBA image without interlacing, so each test changes
// only what it exercises.
struct PngParts {
    uint32_t width = 1, height = 1;
    uint8_t depth = 8, colourType = 6, interlace = 0;
    Bytes palette, transparency;
    Bytes rows;  // per row: its filter byte, then the row's samples
    bool withEnd = true;
};

Bytes MakePng(const PngParts& parts) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, parts.width);
    Put32(header, parts.height);
    header.insert(header.end(), {parts.depth, parts.colourType, 0, 0, parts.interlace});
    PutChunk(out, "IHDR", header);
    if (!parts.palette.empty()) PutChunk(out, "PLTE", parts.palette);
    if (!parts.transparency.empty()) PutChunk(out, "tRNS", parts.transparency);
    // compressBound sizes a buffer large enough for any input of that length; compress then sets
    // size to the real output length, and the resize keeps only that much.
    uLongf size = compressBound(static_cast<uLong>(parts.rows.size()));
    Bytes packed(size);
    compress(packed.data(), &size, parts.rows.data(), static_cast<uLong>(parts.rows.size()));
    packed.resize(size);
    // Two IDAT chunks: the data of one stream may be split anywhere.
    const size_t half = packed.size() / 2;
    PutChunk(out, "IDAT", Bytes(packed.begin(), packed.begin() + half));
    PutChunk(out, "IDAT", Bytes(packed.begin() + half, packed.end()));
    if (parts.withEnd) PutChunk(out, "IEND", {});
    return out;
}

Bytes Decoded(const Bytes& png) {
    DecodedPng image;
    if (!DecodePng(png.data(), png.size(), image)) return {};
    EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
    return image.pixels;
}

TEST(PngDecoder, EveryColourTypeComesOutAsPremultipliedBgra) {
    struct Case {
        const char* name;
        PngParts parts;
        Bytes bgra;
    };
    PngParts grey;
    grey.colourType = 0;
    grey.rows = {0, 0x80};
    PngParts greyAlpha;
    greyAlpha.colourType = 4;
    greyAlpha.rows = {0, 0xFF, 0x80};
    PngParts rgb;
    rgb.colourType = 2;
    rgb.rows = {0, 0x10, 0x20, 0x30};
    PngParts rgba;
    rgba.width = 2;
    rgba.rows = {0, 0xFF, 0x00, 0x80, 0x80, 0x10, 0x20, 0x30, 0x00};
    PngParts palette;
    palette.width = 3;
    palette.colourType = 3;
    palette.palette = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF};
    palette.transparency = {0x00, 0x80};  // the third entry keeps full opacity
    palette.rows = {0, 0, 1, 2};
    // Worked rgba case: the first pixel R=FF, G=00, B=80, A=80 premultiplies to R=80, G=0,
    // B=80*80/255=40, which is 40 00 80 80 in BGRA order. With alpha 0 the second pixel becomes
    // all zeros. In the palette case, index 0 has tRNS 0 and so is fully transparent. Index 1 is
    // green at alpha 80, giving G=80. Index 2 has no tRNS entry, so it stays opaque blue.
    const Case cases[] = {
        {"grey", grey, {0x80, 0x80, 0x80, 0xFF}},
        {"grey with alpha", greyAlpha, {0x80, 0x80, 0x80, 0x80}},
        {"rgb", rgb, {0x30, 0x20, 0x10, 0xFF}},
        {"rgba, half and fully transparent", rgba, {0x40, 0x00, 0x80, 0x80, 0x00, 0x00, 0x00, 0x00}},
        {"palette with transparency", palette, {0, 0, 0, 0, 0x00, 0x80, 0x00, 0x80, 0xFF, 0x00, 0x00, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(MakePng(c.parts)), c.bgra) << c.name;
}

// Each of the five filters, applied as an encoder does, gives back the same 3 x 3 RGB image.
TEST(PngDecoder, EveryRowFilterIsUndone) {
    // kBpp is the number of bytes per pixel for 8-bit RGB; the Sub, Average and Paeth filters look
    // back that many bytes within the row.
    constexpr int kWidth = 3, kHeight = 3, kBpp = 3, kStride = kWidth * kBpp;
    uint8_t raw[kHeight][kStride];
    for (int y = 0; y < kHeight; ++y) {
        // An arbitrary mix of terms gives varied bytes, so each predictor changes the data in a
        // different way.
        for (int i = 0; i < kStride; ++i) raw[y][i] = static_cast<uint8_t>(37 * y + 91 * i + (i * i * y) % 251);
    }
    Bytes expected;
    for (int y = 0; y < kHeight; ++y) {
        // The expected pixels reorder RGB into BGR and add an opaque alpha byte.
        for (int x = 0; x < kWidth; ++x) expected.insert(expected.end(), {raw[y][x * 3 + 2], raw[y][x * 3 + 1], raw[y][x * 3], 0xFF});
    }
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        PngParts parts;
        parts.width = kWidth;
        parts.height = kHeight;
        parts.colourType = 2;
        for (int y = 0; y < kHeight; ++y) {
            parts.rows.push_back(filter);
            for (int i = 0; i < kStride; ++i) {
                // a, b and c are the left, above and upper-left bytes, each zero outside the
                // image, as the PNG filter definitions use them.
                const int a = i >= kBpp ? raw[y][i - kBpp] : 0;
                const int b = y > 0 ? raw[y - 1][i] : 0;
                const int c = y > 0 && i >= kBpp ? raw[y - 1][i - kBpp] : 0;
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // The predictors are in filter-type order: None, Sub, Up, Average, Paeth. Paeth
                // picks the neighbour nearest to a+b-c and breaks ties in the order a, b, c.
                const int predictors[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : (pb <= pc ? b : c)};
                // The subtraction wraps modulo 256 through the cast, which is the inverse of the
                // decoder's wrapping addition.
                parts.rows.push_back(static_cast<uint8_t>(raw[y][i] - predictors[filter]));
            }
        }
        EXPECT_EQ(Decoded(MakePng(parts)), expected) << "filter " << int(filter);
    }
}

TEST(PngDecoder, WhatItDoesNotReadIsRefusedAndLeavesTheImageEmpty) {
    PngParts good;
    // A valid 1 x 1 RGBA image: the filter byte and then four samples; each case below changes
    // exactly one thing about it.
    good.rows = {0, 1, 2, 3, 4};
    struct Case {
        const char* name;
        Bytes png;
    };
    std::vector<Case> cases;
    // Copies the good parts, applies one edit and stores the resulting file under the case's name.
    const auto changed = [&](const char* name, auto change) {
        PngParts parts = good;
        change(parts);
        cases.push_back({name, MakePng(parts)});
    };
    changed("16 bits a sample", [](PngParts& p) { p.depth = 16; });
    changed("interlaced", [](PngParts& p) { p.interlace = 1; });
    changed("unknown colour type", [](PngParts& p) { p.colourType = 5; });
    changed("no end chunk", [](PngParts& p) { p.withEnd = false; });
    // Dropping or adding one byte makes the decompressed data differ from the size that IHDR
    // implies.
    changed("image data too short", [](PngParts& p) { p.rows.pop_back(); });
    changed("image data too long", [](PngParts& p) { p.rows.push_back(0); });
    changed("unknown filter", [](PngParts& p) { p.rows[0] = 5; });
    changed("zero width", [](PngParts& p) { p.width = 0; });
    // A one-pixel-high image 2^20 pixels wide must be refused for its size alone.
    changed("larger than any image of the installer", [](PngParts& p) { p.width = 1u << 20; });
    // Three palette bytes make a single entry, so index 1 lies past it.
    changed("palette index past the palette", [](PngParts& p) {
        p.colourType = 3;
        p.palette = {1, 2, 3};
        p.rows = {0, 1};
    });
    changed("palette image without a palette", [](PngParts& p) {
        p.colourType = 3;
        p.rows = {0, 0};
    });
    Bytes truncated = MakePng(good);
    // Cutting 20 bytes removes the 12-byte IEND chunk and the last 8 bytes of the second IDAT
    // chunk, including its CRC.
    truncated.resize(truncated.size() - 20);
    cases.push_back({"cut off inside a chunk", truncated});
    Bytes notPng = MakePng(good);
    notPng[1] = 'J';
    cases.push_back({"not a PNG signature", notPng});
    cases.push_back({"empty", {}});

    for (const Case& c : cases) {
        DecodedPng image;
        // The width is preset to 7 so the check below shows that a refusal resets it to 0 rather
        // than leaving it untouched.
        image.width = 7;
        EXPECT_FALSE(DecodePng(c.png.data(), c.png.size(), image)) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
    // Control case: the unchanged image still decodes, so each refusal above comes from its own
    // edit.
    EXPECT_FALSE(Decoded(MakePng(good)).empty());
}

}  // namespace
}  // namespace orva
