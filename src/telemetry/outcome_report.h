// The outcome report of a run: one encrypted record naming the installation and its result,
// posted to the account server's "/api/stat". Everything here is a pure function of the
// outcome, so that the record can be checked byte for byte.
#pragma once

#include <string>

namespace orva {

struct Outcome {
    bool installing = true;            // an installation run; false: an uninstall run
    bool cancelled = false;            // the user closed the window and confirmed it
    bool succeeded = false;            // the last install step finished successfully
    bool configurationFromWeb = false; // the configuration came from the web service
    bool downloadSucceeded = false;    // the last download step succeeded
    std::wstring productName;          // the product of the install or uninstall option
    std::wstring installId;            // the installer id
};

// "orva.installer.<prefix>.<suffix>_3_0_2_25" for an installation (prefix and suffix from the
// installer id, "stub" after the prefix when the configuration came from the web service),
// "orva.installer.uninstall.<product>" for an uninstallation. UTF-8.
std::string OutcomeEventName(const Outcome& outcome);

// "cancel", "downloadfailed", "success" or "failed".
std::string OutcomeWord(const Outcome& outcome);

// {"event":{"<name>.start":1,"<name>.<outcome>":1}}, built with the JSON library.
std::string OutcomePlainText(const Outcome& outcome);

// The key (the MD5 text of the secret) and the IV (the first 16 characters of the MD5 text of
// the key) of the record's encryption.
void OutcomeKey(const std::string& secret, std::string& key, std::string& iv);

// The request body {"stat":"<Base64 of the cipher text>"}: the plain text padded with zero bytes
// to a multiple of 16, then AES-256-CBC with PKCS#7 padding. False (and nothing) when the
// encryption fails.
bool OutcomeBody(const std::string& plainText, const std::string& secret, std::string& body);

// Standard Base64 with padding.
std::string Base64(const std::string& bytes);

}  // namespace orva
