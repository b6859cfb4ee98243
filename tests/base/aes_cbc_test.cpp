/*
 * Tests AesCbcEncrypt and AesCbcDecrypt: a standard AES-256 vector with a padding block added,
 * round trips at lengths around the 16-byte block, and refused decryptions. The last test checks
 * that package configuration encryption uses a key and IV taken from the two settings texts.
 * FromHex builds every binary input from hex text.
 */
#include "base/aes_cbc.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "package/package_config_crypto.h"

namespace orva {
namespace {

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Reads two hex digits per byte; an odd last digit is dropped by the i + 1 bound.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// NIST SP 800-38A, F.2.5 (CBC-AES256); the last block is the PKCS#7 padding block, as OpenSSL's
// "enc -aes-256-cbc" writes it.
const std::string kKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// A 32-byte key and a 16-byte IV select AES-256 in CBC mode.
const std::string kIv = FromHex("000102030405060708090a0b0c0d0e0f");
const std::string kPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
// Four whole plaintext blocks give 80 cipher bytes: the 64 of the vector plus one full block of
// padding.
const std::string kCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"
    "3f461796d6b0d6b2e0c2a72b4d80e644");

TEST(AesCbc, MatchesTheStandardVectorsWithPkcs7Padding) {
    std::string cipher;
    ASSERT_TRUE(AesCbcEncrypt(kKey, kIv, kPlain, cipher));
    EXPECT_EQ(cipher, kCipher);
    std::string plain;
    ASSERT_TRUE(AesCbcDecrypt(kKey, kIv, kCipher, plain));
    EXPECT_EQ(plain, kPlain);

    ASSERT_TRUE(AesCbcEncrypt(kKey, kIv, "orva", cipher));
    // The 4 bytes of "orva" are padded to one 16-byte block, so the cipher is 16 bytes.
    EXPECT_EQ(cipher, FromHex("c1596ac2590d3f605628d9f3ed238dcb"));
}

TEST(AesCbc, RoundTripsEveryLengthAroundTheBlockSize) {
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        const std::string plain(length, static_cast<char>('a' + length % 26));
        std::string cipher;
        ASSERT_TRUE(AesCbcEncrypt(kKey, kIv, plain, cipher)) << length;
        // Padding always adds 1 to 16 bytes: 0 gives 16, 15 gives 16, 16 gives 32 and 17 gives 32.
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16) << length;
        std::string back;
        ASSERT_TRUE(AesCbcDecrypt(kKey, kIv, cipher, back)) << length;
        EXPECT_EQ(back, plain) << length;
    }
}

TEST(AesCbc, RefusesWrongPaddingSizesAndKeys) {
    // Decrypted with another IV, the first block changes but the padding stays valid; with a
    // changed last block the padding breaks.
    std::string brokenPadding = kCipher;
    // Flipping one bit of the last cipher byte garbles the whole last plain block, padding
    // included.
    brokenPadding[brokenPadding.size() - 1] ^= 0x01;
    std::string anotherKey = kKey;
    // With another key every block decrypts to different bytes, so the padding check fails.
    anotherKey[0] ^= 0x01;

    const struct {
        const char* name;
        std::string key;
        std::string iv;
        std::string cipher;
    } cases[] = {
        {"padding", kKey, kIv, brokenPadding},
        {"another key", anotherKey, kIv, kCipher},
        {"not whole blocks", kKey, kIv, kCipher.substr(0, 40)},
        {"empty", kKey, kIv, ""},
        {"short key", kKey.substr(0, 16), kIv, kCipher},
        {"short IV", kKey, kIv.substr(0, 8), kCipher},
    };
    for (const auto& c : cases) {
        std::string plain = "left over";
        // A failed decryption empties the output, so the preset "left over" must be gone in every
        // case.
        EXPECT_FALSE(AesCbcDecrypt(c.key, c.iv, c.cipher, plain)) << c.name;
        EXPECT_TRUE(plain.empty()) << c.name;
    }
    std::string cipher;
    // Encryption refuses a 31-byte key as well.
    EXPECT_FALSE(AesCbcEncrypt(kKey.substr(0, 31), kIv, "x", cipher));
}

// Package configuration files use the first 32 and 16 characters of the two GUID texts.
TEST(AesCbc, PackageConfigurationKeyComesFromTheSettingsTexts) {
    const std::string document = "{\"registry\": []}";
    std::string encrypted;
    ASSERT_TRUE(EncryptPackageConfig(document, encrypted));
    // Each wide character is cut to one byte, which keeps the text only when it is ASCII, as GUID
    // text is.
    auto narrow = [](const std::wstring& text, size_t count) { return std::string(text.begin(), text.begin() + count); };
    std::string plain;
    ASSERT_TRUE(AesCbcDecrypt(narrow(Settings().packageKeyGuid, 32), narrow(Settings().packageIvGuid, 16), encrypted,
                              plain));
    EXPECT_EQ(plain, document);
    std::string back;
    // DecryptPackageConfig must return the document that EncryptPackageConfig took.
    EXPECT_TRUE(DecryptPackageConfig(encrypted, back));
    EXPECT_EQ(back, document);
}

}  // namespace
}  // namespace orva
