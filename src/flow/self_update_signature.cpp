/*
 * Decides whether a downloaded installer may replace the running one by comparing the two code
 * signatures, and logs the decision. JudgeUpdateSignature depends only on the two signatures and
 * the administrator's allowance, with no file access. CheckUpdateSignature reads both signatures
 * from disk and passes them in. It then turns the verdict into one log line and a yes or no
 * through IsAccepted.
 */
#include "flow/self_update_signature.h"

#include "base/installer_log.h"
#include "base/settings.h"

namespace orva {

namespace {

// "<signer>" with key <thumbprint>, as the refusals name a publisher.
std::wstring PublisherText(const CodeSignature& signature) {
    return L"\"" + signature.signer + L"\" with key SHA-256 " + signature.keyThumbprint;
}

}  // namespace

UpdateSignatureVerdict JudgeUpdateSignature(const CodeSignature& running, const CodeSignature& update,
                                            bool unsignedAllowed) {
    // The running installer counts as signed only with an intact signature and a non-empty
    // publisher key, since without a key there is nothing to compare.
    const bool runningSigned = running.Intact() && !running.publisherKey.key.empty();
    if (!update.Intact()) {
        // A signature that is present but broken is refused even when unsigned updates are
        // allowed. Only a wholly unsigned update can pass here, and only under an unsigned running
        // installer with the allowance.
        if (!update.Signed()) {
            return !runningSigned && unsignedAllowed ? UpdateSignatureVerdict::UnsignedAllowed
                                                     : UpdateSignatureVerdict::NotSigned;
        }
        return UpdateSignatureVerdict::NotIntact;
    }
    if (!runningSigned) {
        // An intact update under an unsigned running installer is accepted only with the
        // allowance.
        return unsignedAllowed ? UpdateSignatureVerdict::UnsignedAllowed : UpdateSignatureVerdict::RunningNotSigned;
    }
    // Both intact with equal keys gives SamePublisher. With the allowance off, a running installer
    // without a signature and an intact update give RunningNotSigned. Both unsigned with the
    // allowance on gives UnsignedAllowed.
    return SamePublisher(running, update) ? UpdateSignatureVerdict::SamePublisher
                                          : UpdateSignatureVerdict::OtherPublisher;
}

bool CheckUpdateSignature(const std::wstring& runningExe, const std::wstring& newExe) {
    const CodeSignature running = ReadCodeSignature(runningExe);
    const CodeSignature update = ReadCodeSignature(newExe);
    // Each of the six verdicts logs its own line, and only SamePublisher and UnsignedAllowed
    // return true.
    const UpdateSignatureVerdict verdict = JudgeUpdateSignature(running, update, UnsignedUpdatesAllowed());
    switch (verdict) {
        case UpdateSignatureVerdict::SamePublisher:
            LogInfo(L"Self-update: the new installer is signed by this installer's publisher, %s: %s",
                    PublisherText(update).c_str(), newExe.c_str());
            break;
        case UpdateSignatureVerdict::UnsignedAllowed:
            LogInfo(L"Self-update: accepted without a publisher check, this installer is not signed and the "
                    L"administrator allows unsigned updates (%s): %s",
                    kAllowUnsignedUpdatesValue, newExe.c_str());
            break;
        case UpdateSignatureVerdict::NotIntact:
            LogError(L"Self-update: refused, the signature of the new installer is %s: %s",
                     TrustText(update.trust).c_str(), newExe.c_str());
            break;
        case UpdateSignatureVerdict::NotSigned:
            LogError(L"Self-update: refused, the new installer is not signed: %s", newExe.c_str());
            break;
        case UpdateSignatureVerdict::OtherPublisher:
            LogError(L"Self-update: refused, the new installer is signed by another publisher, %s, than this "
                     L"installer, %s: %s",
                     PublisherText(update).c_str(), PublisherText(running).c_str(), newExe.c_str());
            break;
        case UpdateSignatureVerdict::RunningNotSigned:
            LogError(L"Self-update: refused, this installer is not signed (%s), so no publisher can be matched; "
                     L"the administrator value %s allows unsigned updates: %s",
                     TrustText(running.trust).c_str(), kAllowUnsignedUpdatesValue, newExe.c_str());
            break;
    }
    return IsAccepted(verdict);
}

}  // namespace orva
