// verify: a program's Authenticode signature as the installer's self-update judges it.
#include "commands.h"
#include "console.h"
#include "base/file_utils.h"
#include "package/code_signature.h"

namespace orvapack {

// The exit code is kDone only when Intact() holds. A missing file returns kFailed before any
// signature is read.
int VerifyCommand(const Arguments& arguments) {
    if (arguments.size() != 1) {
        Err(L"usage: orvapack verify <file>\n");
        return kUsage;
    }
    const std::wstring& path = arguments[0];
    if (!orva::FileExists(path)) {
        Err(path + L": no such file\n");
        return kFailed;
    }
    const orva::CodeSignature signature = orva::ReadCodeSignature(path);
    Out(path + L"\n");
    Out(L"signature: " + orva::TrustText(signature.trust) + L"\n");
    // The signer and key lines appear only when at least one of the two values is non-empty.
    // Either of them may still print empty.
    if (!signature.signer.empty() || !signature.keyThumbprint.empty()) {
        Out(L"signer: " + signature.signer + L"\n");
        Out(L"publisher key SHA-256: " + signature.keyThumbprint + L"\n");
    }
    return signature.Intact() ? kDone : kFailed;
}

}  // namespace orvapack
