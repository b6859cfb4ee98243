// Whether the new installer of a self-update may take this installer's place: its Authenticode
// signature must be intact, and it must be signed with the publisher key that signed the running
// installer. A chain that ends in a trusted root is not enough on its own (Wine, for one, trusts
// a self-signed chain), so the publisher key is the rule.
#pragma once

#include <string>

#include "package/code_signature.h"

namespace orva {

enum class UpdateSignatureVerdict {
    SamePublisher,     // accepted: intact, and signed with this installer's publisher key
    UnsignedAllowed,   // accepted: this installer is not signed and the administrator allows it
    NotIntact,         // refused: a signature that WinVerifyTrust refuses (a changed byte, ...)
    NotSigned,         // refused: the new installer carries no signature
    OtherPublisher,    // refused: intact, but signed with another key
    RunningNotSigned,  // refused: this installer has no intact signature to match a publisher with
};

// The verdict on the new installer's signature, given the running installer's and the
// administrator's "AllowUnsignedUpdates". The new installer's own signature is judged first:
// one that is there must be intact. Then its publisher key must equal the running installer's.
// Only an installer without an intact signature of its own (a developer's build) takes an update
// without that comparison, and only when the administrator allows unsigned updates.
UpdateSignatureVerdict JudgeUpdateSignature(const CodeSignature& running, const CodeSignature& update,
                                            bool unsignedAllowed);

inline bool IsAccepted(UpdateSignatureVerdict verdict) {
    return verdict == UpdateSignatureVerdict::SamePublisher || verdict == UpdateSignatureVerdict::UnsignedAllowed;
}

// Reads the signatures of the running installer and of the new one, judges them and logs the
// verdict in a line of its own ("Self-update: ..."); true when the new installer is accepted.
bool CheckUpdateSignature(const std::wstring& runningExe, const std::wstring& newExe);

}  // namespace orva
