// AES-256 in CBC mode with PKCS#7 padding, through Windows CNG.
#pragma once

#include <string>

namespace orva {

constexpr size_t kAes256KeySize = 32;
constexpr size_t kAesBlockSize = 16;

// Both return false (and leave output empty) for a key that is not 32 bytes, an IV that is not
// 16 bytes, or a CNG failure; decryption also for input that is empty, not a whole number of
// blocks, or whose padding is wrong.
bool AesCbcEncrypt(const std::string& key, const std::string& iv, const std::string& plain, std::string& cipher);
bool AesCbcDecrypt(const std::string& key, const std::string& iv, const std::string& cipher, std::string& plain);

}  // namespace orva
