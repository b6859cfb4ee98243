// RunPackageConfig: decrypts the configuration file into a temporary copy, parses it, builds the
// variables and runs the sections in their fixed order.
#include <windows.h>

#include "base/installer_log.h"
#include "base/outside_text.h"
#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "package/package_config.h"
#include "package/package_config_crypto.h"
#include "base/text_utils.h"

namespace orva {

namespace {

bool WriteNewFile(const std::wstring& path, const std::string& bytes) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    return WriteAll(file.get(), bytes.data(), static_cast<long>(bytes.size()));
}

// The decrypted copy lives only as long as the run, whatever way the run ends.
class DecryptedCopy {
public:
    DecryptedCopy() = default;
    ~DecryptedCopy() {
        if (!path_.empty()) DeleteFileForce(path_);
    }
    DecryptedCopy(const DecryptedCopy&) = delete;
    DecryptedCopy& operator=(const DecryptedCopy&) = delete;

    // Decrypts the configuration file into "orvapack_<random>.json" beside it; true when a
    // non-empty text was written there.
    bool Make(const std::wstring& configPath) {
        const size_t cut = configPath.find_last_of(L'\\');
        const std::wstring folder = cut == std::wstring::npos ? std::wstring() : configPath.substr(0, cut + 1);
        path_ = folder + L"orvapack_" + RandomText8() + L".json";

        std::string encrypted;
        std::string plain;
        if (!ReadFileBytes(configPath, encrypted) || !DecryptPackageConfig(encrypted, plain)) return false;
        const std::wstring text = Utf8ToWide(plain);
        if (text.empty()) return false;
        return WriteNewFile(path_, WideToUtf8(text) + "\n");
    }

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

const wchar_t* TrueFalse(bool value) { return value ? L"true" : L"false"; }

}  // namespace

bool RunPackageConfig(const std::wstring& path, bool uninstall, bool registerType) {
    LogInfo(L"Start to run config file: %s, unInstall: %s, registerType: %s", path.c_str(), TrueFalse(uninstall),
            TrueFalse(registerType));
    if (!FileExists(path)) {
        LogInfo(L"The config path is not exist.");
        return false;
    }

    std::wstring jsonPath = path;
    DecryptedCopy copy;
    const size_t cut = path.find_last_of(L'\\');
    const std::wstring fileName = cut == std::wstring::npos ? path : path.substr(cut + 1);
    if (fileName == kPackageConfigFileName) {
        if (copy.Make(path)) {
            LogInfo(L"Succeed to decrypt orvapack.bin, path: %s", path.c_str());
        } else {
            LogError(L"Failed to decrypt orvapack.bin, path: %s, jsonPath: %s.", path.c_str(), copy.path().c_str());
        }
        jsonPath = copy.path();
    }

    // Only the decrypted copy is removed when the document is invalid; a plain configuration
    // file belongs to the package and stays.
    const nlohmann::json document = ParseOutsideJson(WideToUtf8(ReadTextFileUtf8(jsonPath)));
    if (document.is_discarded() || !document.is_object()) {
        LogError(L"Invalid config file: %s", path.c_str());
        return false;
    }
    // A NUL in any text would make a registry path, file or command shorter for Windows than for
    // the checks here: a document holding one is refused whole.
    if (JsonHoldsNul(document)) {
        LogError(L"config file refused, a text holds a NUL character: %s", path.c_str());
        return false;
    }

    const ConfigVariables variables = BuildConfigVariables(path, document);
    handleBeforeOrAfterCmds(document, uninstall ? "beforeuninstall" : "beforeinstall", uninstall, variables);
    handleRegistry(document, uninstall, variables);
    if (registerType || uninstall) handleRegisterType(document, uninstall, variables);
    handleRegsvr32(document, uninstall, variables);
    handleFireWall(document, uninstall, variables);
    handleService(document, uninstall, variables);
    handleBeforeOrAfterCmds(document, uninstall ? "afteruninstall" : "afterinstall", uninstall, variables);

    LogInfo(L"Run the config file successfully.");
    return true;
}

}  // namespace orva
