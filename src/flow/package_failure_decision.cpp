/*
 * Turns a failed package into the next step. A run that retries by itself decides from its attempt
 * count alone. An attended run decides from the user's answer to the retry dialog, and is asked
 * first when there is no answer yet.
 */
#include "flow/package_failure_decision.h"

#include "res/resource.h"

namespace orva {

PackageFailureDecision DecidePackageFailure(const PackageFailure& failure) {
    PackageFailureDecision decision;
    if (failure.retriesByItself) {
        // With kAutomaticPackageAttempts at 3, attempts 0 and 1 retry and attempts 2 gives up, so
        // a package is tried three times in all.
        if (failure.attempts < kAutomaticPackageAttempts - 1) {
            decision.next = AfterFailure::Retry;
            decision.logLine = L"Handling Download Valiable Failed - try again.\r\n";
        } else if (failure.hubWorker) {
            // The hub's worker drops only this product: nothing is logged and the run is not
            // marked failed.
            decision.next = AfterFailure::DropProduct;
        } else {
            decision.next = AfterFailure::ErrorPage;
            decision.marksRunFailed = true;
            decision.logLine = L"Handling Download Valiable Failed - skip.\r\n";
        }
        return decision;
    }
    switch (failure.answer) {
        // No answer yet leaves next at Ask and fills only the question; no line is logged.
        case RetryAnswer::NotAsked:
            decision.question.textId = failure.verification ? IDS_VERIFY_FAILED : IDS_DOWNLOAD_FAILED;
            // A server's refusal (4xx, 5xx) of a download waits for the user; anything else counts down.
            decision.question.countdown = failure.verification || failure.status < 400;
            break;
        case RetryAnswer::Retry:
            decision.next = AfterFailure::Retry;
            decision.logLine = failure.verification ? L"Handling Download Valiable Failed - User try again.\r\n"
                                                    : L"Handling Download Failed - User try again.\r\n";
            break;
        case RetryAnswer::Skip:
            decision.next = AfterFailure::ErrorPage;
            decision.logLine = failure.verification ? L"Handling Download Valiable Failed - User skip.\r\n"
                                                    : L"Handling Download Failed - User skip.\r\n";
            break;
    }
    return decision;
}

}  // namespace orva
