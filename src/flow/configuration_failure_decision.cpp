/*
 * Turns a failed configuration download into a decision in two passes. A first call with answer
 * NotAsked may return a question. The caller then calls again with the user's answer to get Retry
 * or ErrorPage and the lines to log.
 */
#include "flow/configuration_failure_decision.h"

#include "res/resource.h"

namespace orva {

ConfigurationFailureDecision DecideConfigurationFailure(const ConfigurationFailure& failure) {
    ConfigurationFailureDecision decision;
    if (!failure.canFetchAgain) {
        // A Retry would queue an action that nothing handles.
        decision.next = AfterFailure::ErrorPage;
        decision.logLines = {L"Ini Error - no configuration to fetch again, no retry offered", L"Ini Error - User skip"};
        return decision;
    }
    // Nobody to ask: the question counts as answered Cancel.
    const RetryAnswer answer = failure.asksUser ? failure.answer : RetryAnswer::Skip;
    switch (answer) {
        case RetryAnswer::NotAsked:
            decision.question.textId = IDS_CONFIGURATION_FAILED;
            // The countdown is offered only below status 400 and while retries remain. For
            // example, error code 0 on attempt 1 of 3 counts down, while status 404 never does.
            decision.question.countdown = failure.status < 400 && failure.attempts < failure.retryLimit;
            break;
        case RetryAnswer::Retry:
            decision.next = AfterFailure::Retry;
            decision.logLines = {L"Ini Error - User try again"};
            break;
        case RetryAnswer::Skip:
            decision.next = AfterFailure::ErrorPage;
            decision.logLines = {L"Ini Error - User skip"};
            break;
    }
    return decision;
}

}  // namespace orva
