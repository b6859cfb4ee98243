// What follows a package that failed: its transfer failed, or the file (downloaded or standing in
// for a download) does not match its MD5. Hidden runs retry by themselves and then skip (the
// error page) or, as the hub's worker, drop the product; attended runs ask with the retry dialog.
#pragma once

#include "flow/step_failure.h"

namespace orva {

struct PackageFailure {
    bool verification = false;  // the MD5 check failed; otherwise the transfer did
    int status = 0;             // the failed transfer's HTTP status or error code
    int attempts = 0;           // retries the action has had so far
    bool retriesByItself = false;
    bool hubWorker = false;
    RetryAnswer answer = RetryAnswer::NotAsked;
};

struct PackageFailureDecision {
    AfterFailure next = AfterFailure::Ask;
    RetryQuestion question;       // when next is Ask
    bool marksRunFailed = false;  // the last step counts as failed
    const wchar_t* logLine = nullptr;  // logged at level Debug when not null
};

// A hidden run tries a package three times in all.
constexpr int kAutomaticPackageAttempts = 3;

PackageFailureDecision DecidePackageFailure(const PackageFailure& failure);

}  // namespace orva
