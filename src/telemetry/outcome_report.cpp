/*
 * Turns a run's Outcome into the encrypted request body. OutcomeEventName and OutcomeWord supply
 * the keys of the JSON text that OutcomePlainText builds. OutcomeBody pads that text, derives the
 * key and IV from the secret through OutcomeKey, encrypts with AesCbcEncrypt and wraps the Base64
 * of the result.
 */
#include "telemetry/outcome_report.h"

#include <nlohmann/json.hpp>

#include "base/text_utils.h"
#include "base/aes_cbc.h"
#include "base/md5.h"
#include "res/resource.h"

namespace orva {

namespace {

std::string Underscored(std::string text) {
    for (char& c : text) {
        if (c == '.') c = '_';
    }
    return text;
}

}  // namespace

std::string OutcomeEventName(const Outcome& outcome) {
    if (!outcome.installing) return "orva.installer.uninstall." + WideToUtf8(outcome.productName);
    const std::string id = WideToUtf8(outcome.installId);
    // Example: installer id "abc_def" gives prefix "abc" and suffix "def", or "abcstub" with a web
    // configuration. An id without "_", such as "abc", gets the suffix "orva", and only the first
    // "_" splits.
    const size_t cut = id.find('_');
    std::string prefix = cut == std::string::npos ? id : id.substr(0, cut);
    std::string suffix = cut == std::string::npos ? std::string("orva") : id.substr(cut + 1);
    if (outcome.configurationFromWeb) prefix += "stub";
    // Dots of the version text become underscores, so "." appears in the name only as its
    // separator.
    suffix += "_" + Underscored(ORVA_VERSION_TEXT);
    return "orva.installer." + prefix + "." + suffix;
}

std::string OutcomeWord(const Outcome& outcome) {
    // A cancelled run reports "cancel" even when the download also failed.
    if (outcome.cancelled) return "cancel";
    if (outcome.configurationFromWeb && !outcome.downloadSucceeded) return "downloadfailed";
    return outcome.succeeded ? "success" : "failed";
}

std::string OutcomePlainText(const Outcome& outcome) {
    const std::string name = OutcomeEventName(outcome);
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the ".start" key always precedes the outcome key.
    event[name + ".start"] = 1;
    event[name + "." + OutcomeWord(outcome)] = 1;
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["event"] = event;
    // The text is compact, and invalid UTF-8 is replaced rather than raising an exception.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void OutcomeKey(const std::string& secret, std::string& key, std::string& iv) {
    key = WideToUtf8(LowerAscii(Md5OfText(secret)));
    // The IV depends on the secret only through the key.
    iv = WideToUtf8(LowerAscii(Md5OfText(key))).substr(0, 16);
}

std::string Base64(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Example: "Ma" has two bytes; the value 0x4D6100 gives "TWE" plus one "=", and a single
        // trailing byte gives two "=".
        const size_t left = bytes.size() - i;
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2) value |= static_cast<unsigned char>(bytes[i + 2]);
        text += kAlphabet[(value >> 18) & 0x3F];
        text += kAlphabet[(value >> 12) & 0x3F];
        text += left > 1 ? kAlphabet[(value >> 6) & 0x3F] : '=';
        text += left > 2 ? kAlphabet[value & 0x3F] : '=';
    }
    return text;
}

bool OutcomeBody(const std::string& plainText, const std::string& secret, std::string& body) {
    std::string padded = plainText;
    // Example: a 20-byte text gets 12 zero bytes to reach 32, and a text of 32 bytes gets none.
    if (padded.size() % 16 != 0) padded.append(16 - padded.size() % 16, '\0');
    std::string key;
    std::string iv;
    OutcomeKey(secret, key, iv);
    std::string cipher;
    // On failure, body is left untouched.
    if (!AesCbcEncrypt(key, iv, padded, cipher)) return false;
    body = "{\"stat\":\"" + Base64(cipher) + "\"}";
    return true;
}

}  // namespace orva
