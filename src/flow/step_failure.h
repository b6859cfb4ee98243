// What a failed step can lead to, shared by the decisions after a failed download, a failed
// configuration download and a failed installation: the retry dialog to show, the user's answer,
// and where the plan goes next.
#pragma once

namespace orva {

// The retry dialog (caption "Orva Installer", buttons Retry and Cancel).
struct RetryQuestion {
    unsigned int textId = 0;  // the UI string of its message
    // The Retry button counts down the retry interval and presses itself.
    bool countdown = false;
    // The "Get help" link to the maker's help article.
    bool helpLink = false;
};

// The user's answer to the retry dialog; NotAsked before the dialog was shown.
enum class RetryAnswer { NotAsked, Retry, Skip };

enum class AfterFailure {
    Ask,          // show the decision's question, then decide again with the answer
    Retry,        // the failed action goes back to the front of the plan, one attempt more
    DropProduct,  // the product's actions leave the plan and the hub hears of the failure
    ErrorPage,    // the plan becomes the error page alone
    GoOn,         // the plan goes on with its next action
};

}  // namespace orva
