// What follows a failed installation: the hub's worker reports it and goes on; an attended run
// asks with the retry dialog (its message by the failure code), a hidden one skips to the error
// page. The runtime redistributable that needs an update Windows 8.1 lacks gets a message and,
// on Cancel, Microsoft's article of its own.
#pragma once

#include "flow/step_failure.h"

namespace orva {

// The Windows Update result meaning "not applicable": the runtime redistributable needs an
// update that Windows 8.1 lacks.
constexpr int kUpdateNotApplicable = static_cast<int>(0x80240017);
constexpr int kAnotherInstallRunning = 1618;  // ERROR_INSTALL_ALREADY_RUNNING

struct InstallFailure {
    int code = 0;          // the worker's exit code
    bool runtime = false;  // the package is the C++ runtime redistributable ("vc_redist")
    // Windows 8.1 without KB2919355 (looked up only where NeedsRuntimeUpdateCheck says so).
    bool runtimeLacksUpdate = false;
    int attempts = 0;  // retries the action has had so far
    int retryLimit = 0;
    bool hubWorker = false;
    bool asksUser = true;
    RetryAnswer answer = RetryAnswer::NotAsked;
};

struct InstallFailureDecision {
    // GoOn (the worker), Ask, Retry or ErrorPage.
    AfterFailure next = AfterFailure::Ask;
    RetryQuestion question;
    // The failure code after the runtime rule: the hub's "installError", the message's choice.
    int code = 0;
    bool repliesFailure = false;       // reply 11 to the hub with the code
    bool opensRuntimeArticle = false;  // Microsoft's article on KB2919355
    const wchar_t* logLine = nullptr;  // logged at level Debug when not null
};

// Whether the runtime's update must be looked up before deciding: only attended and hidden runs
// that are not the hub's worker show (or skip) a message that depends on it.
bool NeedsRuntimeUpdateCheck(const InstallFailure& failure);

InstallFailureDecision DecideInstallFailure(const InstallFailure& failure);

}  // namespace orva
