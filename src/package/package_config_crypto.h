// The encryption of package configuration files: AES-256-CBC with PKCS#7 padding, the key being
// the first 32 characters of the key GUID text and the IV the first 16 characters of the IV GUID
// text of the installer's settings. The key material is never logged or shown.
#pragma once

#include <string>

namespace orva {

// The document bytes as "orvapack.bin" holds them, and back. False on any failure.
bool EncryptPackageConfig(const std::string& document, std::string& encrypted);
bool DecryptPackageConfig(const std::string& encrypted, std::string& document);

}  // namespace orva
