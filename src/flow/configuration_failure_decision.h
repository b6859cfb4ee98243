// What follows a failed configuration download (or a configuration that planned nothing): the
// retry dialog fetches it again; a run planned from a description has nothing to fetch again and
// goes to the error page without a question.
#pragma once

#include <vector>

#include "flow/step_failure.h"

namespace orva {

struct ConfigurationFailure {
    int status = 0;    // the failed transfer's HTTP status or error code
    int attempts = 0;  // retries of the configuration download so far
    int retryLimit = 0;
    // The run fetched its configuration from the service, so it can fetch it again.
    bool canFetchAgain = true;
    bool asksUser = true;
    RetryAnswer answer = RetryAnswer::NotAsked;
};

struct ConfigurationFailureDecision {
    // Ask, Retry (the configuration download alone, one attempt more) or ErrorPage.
    AfterFailure next = AfterFailure::Ask;
    RetryQuestion question;
    std::vector<const wchar_t*> logLines;  // logged at level Debug, in this order
};

ConfigurationFailureDecision DecideConfigurationFailure(const ConfigurationFailure& failure);

}  // namespace orva
