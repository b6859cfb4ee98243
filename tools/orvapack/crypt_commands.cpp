// encrypt and decrypt: between a JSON document and "orvapack.bin".
#include <windows.h>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "console.h"
#include "base/file_utils.h"
#include "package/package_config.h"
#include "package/package_config_check.h"
#include "package/package_config_crypto.h"
#include "base/text_utils.h"
#include "base/outside_text.h"

namespace orvapack {

namespace {

// Only the last path component, after either kind of slash, is compared with the name. For
// example, "out\orvapack.bin" matches. The comparison is exact and case-sensitive.
bool IsPackageConfigName(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return (cut == std::wstring::npos ? path : path.substr(cut + 1)) == orva::kPackageConfigFileName;
}

}  // namespace

// Decryption is chosen by file name alone. Any other name is returned byte for byte, with no JSON
// or UTF-8 check, so callers must parse the result themselves.
bool LoadDocumentText(const std::wstring& path, std::string& text) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
        Err(L"orvapack: cannot read " + path + L"\n");
        return false;
    }
    if (!IsPackageConfigName(path)) {
        // The swap hands the buffer over without copying it. Whatever text held before ends up in
        // the local bytes and is discarded.
        text.swap(bytes);
        return true;
    }
    if (!orva::DecryptPackageConfig(bytes, text)) {
        Err(L"orvapack: " + path + L" does not decrypt with the installer's key\n");
        return false;
    }
    return true;
}

int EncryptCommand(const Arguments& given) {
    // The arguments are copied so that a leading "/raw" can be erased, leaving the document at
    // position 0 and the optional output at position 1.
    Arguments arguments = given;
    // "/raw" encrypts the bytes as they are: files the installer must refuse, for its tests.
    const bool raw = !arguments.empty() && arguments[0] == L"/raw";
    if (raw) arguments.erase(arguments.begin());
    if (arguments.empty() || arguments.size() > 2) {
        Err(L"usage: orvapack encrypt [/raw] <document.json> [<output>]\n");
        return kUsage;
    }
    std::string text;
    if (!ReadBytes(arguments[0], text)) {
        Err(L"orvapack: cannot read " + arguments[0] + L"\n");
        return kFailed;
    }
    if (!raw) {
        // The installer takes nothing but a JSON object; anything else would be refused at install time.
        const nlohmann::json document = orva::ParseOutsideJson(text);
        if (document.is_discarded() || !document.is_object()) {
            Err(L"orvapack: " + arguments[0] + L" is not a JSON object\n");
            return kFailed;
        }
        // Problems found by the check are only warnings, and the document is still encrypted. Only
        // text that is not a JSON object stops the command.
        for (const orva::ConfigProblem& problem : orva::CheckPackageConfig(document)) {
            Err(L"warning: " + orva::Utf8ToWide(problem.path) + L": " + orva::Utf8ToWide(problem.message) + L"\n");
        }
    }

    // Without an output argument, the file goes to orvapack.bin in the current folder. An existing
    // folder gets the name appended, so "dist" becomes "dist\orvapack.bin".
    std::wstring output = arguments.size() == 2 ? arguments[1] : std::wstring(orva::kPackageConfigFileName);
    if (orva::FolderExists(output)) output = orva::PathJoin(output, orva::kPackageConfigFileName);
    std::string encrypted;
    if (!orva::EncryptPackageConfig(text, encrypted)) {
        Err(L"orvapack: encryption failed\n");
        return kFailed;
    }
    if (!WriteBytes(output, encrypted)) {
        Err(L"orvapack: cannot write " + output + L"\n");
        return kFailed;
    }
    // A file under any other name is still written and the command returns kDone. The name check
    // only adds a warning.
    if (!IsPackageConfigName(output)) {
        Err(L"warning: the installer decrypts only files named orvapack.bin\n");
    }
    Out(L"wrote " + output + L"\n");
    return kDone;
}

int DecryptCommand(const Arguments& arguments) {
    if (arguments.empty() || arguments.size() > 2) {
        Err(L"usage: orvapack decrypt <orvapack.bin> [<document.json>]\n");
        return kUsage;
    }
    std::string encrypted;
    if (!ReadBytes(arguments[0], encrypted)) {
        Err(L"orvapack: cannot read " + arguments[0] + L"\n");
        return kFailed;
    }
    std::string text;
    if (!orva::DecryptPackageConfig(encrypted, text)) {
        Err(L"orvapack: " + arguments[0] + L" does not decrypt with the installer's key\n");
        return kFailed;
    }
    // With no output path, the decrypted text is widened and printed. Out then writes it to the
    // console or as UTF-8 to a pipe.
    if (arguments.size() == 1) {
        Out(orva::Utf8ToWide(text));
        return kDone;
    }
    // The decrypted bytes are written unchanged, with no JSON check.
    if (!WriteBytes(arguments[1], text)) {
        Err(L"orvapack: cannot write " + arguments[1] + L"\n");
        return kFailed;
    }
    return kDone;
}

}  // namespace orvapack
