/*
 * Checks UnpackStoredBytes on blocks laid out the way Pack builds them: a four-byte little-endian
 * size, then zlib data. One sound block must unpack to exactly its text. Every damaged or
 * inconsistent form, and a null pointer, must return false and leave the output string empty
 * rather than keeping what it held before.
 */
#include "base/packed_bytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace orva {
namespace {

// What the build's packing tools write: the size in 4 bytes (little-endian), then zlib.
std::string Pack(const std::string& bytes, uLong claimedSize) {
    // Room for the size prefix plus compressBound, the most that compress2 can write for input of
    // this size.
    std::string packed(4 + compressBound(static_cast<uLong>(bytes.size())), '\0');
    // Byte i holds bits 8i to 8i+7 of the claimed size, so a size of 4000 (0x0FA0) is written as
    // A0 0F 00 00.
    for (int i = 0; i < 4; ++i) packed[i] = static_cast<char>((claimedSize >> (8 * i)) & 0xFF);
    uLongf length = static_cast<uLongf>(packed.size() - 4);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&packed[4]), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                        static_cast<uLong>(bytes.size()), 9),
              Z_OK);
    // compress2 reports the bytes it really wrote in length, so the spare room is cut off here.
    packed.resize(4 + length);
    return packed;
}

TEST(UnpackStoredBytes, GivesTheBytesOfASoundBlockAndNothingOfADamagedOne) {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += static_cast<char>('a' + i % 7);
    const std::string sound = Pack(text, static_cast<uLong>(text.size()));
    std::string damagedData = sound;
    // XOR with 0x55 flips bits in one byte in the middle of the block, well past the size prefix,
    // so only the zlib data is damaged.
    damagedData[damagedData.size() / 2] = static_cast<char>(damagedData[damagedData.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        std::string packed;
        bool unpacked;
    } cases[] = {
        {"sound", sound, true},
        {"cut short", sound.substr(0, sound.size() / 2), false},
        {"claims more than it holds", Pack(text, static_cast<uLong>(text.size() + 1)), false},
        {"claims less than it holds", Pack(text, static_cast<uLong>(text.size() - 1)), false},
        {"claims more than 64 MiB", Pack(text, (64u << 20) + 1), false},
        {"claims nothing", Pack(text, 0), false},
        {"damaged data", damagedData, false},
        {"only a size", sound.substr(0, 4), false},
    };
    for (const auto& c : cases) {
        // Seeded with text so that a failing call that leaves out untouched shows up as a
        // mismatch.
        std::string out = "left over";
        EXPECT_EQ(UnpackStoredBytes(c.packed.data(), c.packed.size(), out), c.unpacked) << c.name;
        EXPECT_EQ(out, c.unpacked ? text : std::string()) << c.name;
    }
    std::string out = "left over";
    EXPECT_FALSE(UnpackStoredBytes(nullptr, 100, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace orva
