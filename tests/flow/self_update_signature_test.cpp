// Which signatures of a new installer a self-update accepts, for a signed and for an unsigned
// running installer, with and without the administrator's "AllowUnsignedUpdates".
#include "flow/self_update_signature.h"

#include <gtest/gtest.h>

namespace orva {
namespace {

// Builds a signature with the given trust result. A non-null key adds a signer name and a
// publisher key under a fixed algorithm identifier with the given key bytes. A null key leaves
// signer and key empty, as for a file without a usable signature.
CodeSignature Signature(LONG trust, const char* key) {
    CodeSignature signature;
    signature.trust = trust;
    if (key != nullptr) {
        signature.signer = L"Publisher";
        signature.publisherKey = {"1.2.840.113549.1.1.1", key};
    }
    return signature;
}

// In the table, an update passes as SamePublisher only when both signatures are intact and the
// keys match in algorithm and bytes. A bad digest or a refused chain on the update is NotIntact
// even when unsigned updates are allowed. A running installer that is unsigned, changed, or signed
// without a key gives RunningNotSigned, or UnsignedAllowed with the allowance, unless the update
// itself is unsigned (NotSigned) or not intact.
TEST(UpdateSignature, OnlyAnIntactSignatureWithTheRunningInstallersKeyIsAccepted) {
    using V = UpdateSignatureVerdict;
    const CodeSignature ours = Signature(ERROR_SUCCESS, "key A");
    const CodeSignature theirs = Signature(ERROR_SUCCESS, "key B");
    // Same key bytes as ours but another algorithm identifier: the table expects OtherPublisher,
    // so the comparison covers the algorithm too, not just the bytes.
    const CodeSignature sameKeyOtherAlgorithm = [] {
        CodeSignature s = Signature(ERROR_SUCCESS, "key A");
        s.publisherKey.algorithm = "1.2.840.10045.2.1";
        return s;
    }();
    const CodeSignature changed = Signature(TRUST_E_BAD_DIGEST, "key A");
    const CodeSignature untrusted = Signature(CERT_E_UNTRUSTEDROOT, "key A");
    const CodeSignature none = Signature(TRUST_E_NOSIGNATURE, nullptr);
    // Holds the same values as changed but serves as the running installer. A changed running
    // installer is treated like an unsigned one, not as NotIntact.
    const CodeSignature runningChanged = Signature(TRUST_E_BAD_DIGEST, "key A");
    const CodeSignature signedWithoutKey = Signature(ERROR_SUCCESS, nullptr);
    // The rows hold references to the signatures above, which live until the end of the test.
    const struct {
        const char* name;
        const CodeSignature& running;
        const CodeSignature& update;
        bool unsignedAllowed;
        V verdict;
    } cases[] = {
        {"same key", ours, ours, false, V::SamePublisher},
        {"same key, unsigned updates allowed", ours, ours, true, V::SamePublisher},
        {"another key", ours, theirs, false, V::OtherPublisher},
        {"another key, unsigned updates allowed", ours, theirs, true, V::OtherPublisher},
        {"same key bytes, another algorithm", ours, sameKeyOtherAlgorithm, false, V::OtherPublisher},
        {"a changed byte", ours, changed, false, V::NotIntact},
        {"a changed byte, unsigned updates allowed", ours, changed, true, V::NotIntact},
        {"a chain WinVerifyTrust refuses", ours, untrusted, false, V::NotIntact},
        {"no signature", ours, none, false, V::NotSigned},
        {"no signature, unsigned updates allowed", ours, none, true, V::NotSigned},
        // A developer's build: no publisher to compare with.
        {"unsigned installer, signed update", none, ours, false, V::RunningNotSigned},
        {"unsigned installer, unsigned update", none, none, false, V::NotSigned},
        {"unsigned installer, signed update, allowed", none, ours, true, V::UnsignedAllowed},
        {"unsigned installer, unsigned update, allowed", none, none, true, V::UnsignedAllowed},
        {"unsigned installer, changed update, allowed", none, changed, true, V::NotIntact},
        {"changed installer counts as unsigned", runningChanged, ours, false, V::RunningNotSigned},
        {"changed installer, allowed", runningChanged, ours, true, V::UnsignedAllowed},
        {"installer signature without a key", signedWithoutKey, ours, false, V::RunningNotSigned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const V verdict = JudgeUpdateSignature(c.running, c.update, c.unsignedAllowed);
        EXPECT_EQ(verdict, c.verdict);
    }
}

}  // namespace
}  // namespace orva
