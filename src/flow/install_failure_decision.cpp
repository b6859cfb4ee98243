#include "flow/install_failure_decision.h"

#include "res/resource.h"

namespace orva {

bool NeedsRuntimeUpdateCheck(const InstallFailure& failure) { return !failure.hubWorker && failure.runtime; }

InstallFailureDecision DecideInstallFailure(const InstallFailure& failure) {
    InstallFailureDecision decision;
    decision.code = failure.code;
    if (failure.hubWorker) {
        decision.next = AfterFailure::GoOn;
        decision.repliesFailure = true;
        return decision;
    }
    if (failure.runtime && failure.runtimeLacksUpdate) decision.code = kUpdateNotApplicable;

    // Nobody to ask: the question counts as answered Cancel.
    const RetryAnswer answer = failure.asksUser ? failure.answer : RetryAnswer::Skip;
    switch (answer) {
        case RetryAnswer::NotAsked:
            decision.question.textId = decision.code == kUpdateNotApplicable    ? IDS_RUNTIME_NEEDS_UPDATE
                                       : decision.code == kAnotherInstallRunning ? IDS_ANOTHER_INSTALL_OR_UPDATE_RUNNING
                                                                                 : IDS_INSTALL_FAILED;
            // The countdown retries by itself until the action has been retried as often as the
            // limit allows; after that the dialog waits for a click.
            decision.question.countdown = failure.attempts < failure.retryLimit;
            decision.question.helpLink = failure.runtime;
            break;
        case RetryAnswer::Retry:
            decision.next = AfterFailure::Retry;
            decision.logLine = L"Handling Install Failed - User try again.\r\n";
            break;
        case RetryAnswer::Skip:
            decision.next = AfterFailure::ErrorPage;
            decision.opensRuntimeArticle = decision.code == kUpdateNotApplicable;
            decision.logLine = L"Handling Install Failed - User skip.\r\n";
            break;
    }
    return decision;
}

}  // namespace orva
