// What follows a failed installation, case by case: the worker reports and goes on; the retry
// dialog's message follows the code (1618, the runtime that needs an update Windows 8.1 lacks),
// its countdown stops at the retry limit, and Cancel of that runtime opens Microsoft's article.
#include "flow/install_failure_decision.h"

#include <gtest/gtest.h>

#include "flow/step_failure_lines.h"

namespace orva {
namespace {

using test::kNotAsked;
using test::kRetry;
using test::kSkip;

// Each row sets up one InstallFailure, checks whether it would need the runtime's update lookup,
// then compares every field of the decision. The rows cover the worker, the dialog's message and
// countdown, the retry limit and both answers.
TEST(InstallFailureDecision, TheWorkerGoesOnTheDialogFollowsTheCodeAndCancelEndsOnTheErrorPage) {
    const struct {
        const char* what;
        int code;
        bool runtime;
        bool lacksUpdate;
        // Attempts already made. The loop fixes retryLimit at 10, so 9 still counts down and 10
        // leaves the dialog waiting.
        int attempts;
        bool hubWorker;
        // False means a hidden run: nobody is asked, answer stays kNotAsked, and the decision goes
        // straight to the error page.
        bool asksUser;
        RetryAnswer answer;
        const char* next;
        // The code the decision hands on. For a non-worker runtime that lacks the update it
        // becomes kUpdateNotApplicable, even though the setup reported 5.
        int finalCode;
        bool repliesFailure;
        bool opensArticle;
        // Empty when no log line is expected; only rows ending in Retry or on the error page log
        // the user's choice.
        const wchar_t* log;
    } table[] = {
        {"worker: reply 11 and the next action", 1603, false, false, 0, true, false, kNotAsked, "GoOn", 1603, true,
         false, L""},
        {"worker: the runtime is not looked up", 5, true, true, 0, true, false, kNotAsked, "GoOn", 5, true, false,
         L""},
        {"a failed setup asks with its product", 1603, false, false, 0, false, true, kNotAsked, "Ask 221 countdown",
         1603, false, false, L""},
        {"another installation is running", 1618, false, false, 0, false, true, kNotAsked, "Ask 150 countdown", 1618,
         false, false, L""},
        {"the runtime offers help", 5, true, false, 0, false, true, kNotAsked, "Ask 221 countdown help", 5, false,
         false, L""},
        {"the runtime lacks the update of Windows 8.1", 5, true, true, 0, false, true, kNotAsked,
         "Ask 328 countdown help", kUpdateNotApplicable, false, false, L""},
        {"the update's code from the setup itself", kUpdateNotApplicable, false, false, 0, false, true, kNotAsked,
         "Ask 328 countdown", kUpdateNotApplicable, false, false, L""},
        {"one below the retry limit still counts down", 1603, false, false, 9, false, true, kNotAsked,
         "Ask 221 countdown", 1603, false, false, L""},
        {"at the retry limit the dialog waits", 1603, false, false, 10, false, true, kNotAsked, "Ask 221", 1603, false,
         false, L""},
        {"Retry", 1618, false, false, 3, false, true, kRetry, "Retry", 1618, false, false,
         L"Handling Install Failed - User try again.\r\n"},
        {"Cancel", 1603, false, false, 0, false, true, kSkip, "ErrorPage", 1603, false, false,
         L"Handling Install Failed - User skip.\r\n"},
        {"Cancel of the runtime that lacks the update", 5, true, true, 0, false, true, kSkip, "ErrorPage",
         kUpdateNotApplicable, false, true, L"Handling Install Failed - User skip.\r\n"},
        {"hidden run: nobody asked, the error page", 1603, false, false, 0, false, false, kNotAsked, "ErrorPage", 1603,
         false, false, L"Handling Install Failed - User skip.\r\n"},
        {"hidden run: the runtime's article still opens", 5, true, true, 0, false, false, kNotAsked, "ErrorPage",
         kUpdateNotApplicable, false, true, L"Handling Install Failed - User skip.\r\n"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        InstallFailure failure;
        failure.code = row.code;
        failure.runtime = row.runtime;
        failure.runtimeLacksUpdate = row.lacksUpdate;
        failure.attempts = row.attempts;
        failure.retryLimit = 10;
        failure.hubWorker = row.hubWorker;
        failure.asksUser = row.asksUser;
        failure.answer = row.answer;
        // Only a runtime failure outside the worker needs the lookup. The worker row with
        // lacksUpdate set shows that the flag is ignored there, keeping code 5.
        EXPECT_EQ(NeedsRuntimeUpdateCheck(failure), row.runtime && !row.hubWorker);
        const InstallFailureDecision decision = DecideInstallFailure(failure);
        // The row's text is compared with what FailureLine renders from the next step and the
        // question, such as "Ask 221 countdown help".
        EXPECT_EQ(test::FailureLine(decision.next, decision.question), row.next);
        EXPECT_EQ(decision.code, row.finalCode);
        EXPECT_EQ(decision.repliesFailure, row.repliesFailure);
        EXPECT_EQ(decision.opensRuntimeArticle, row.opensArticle);
        // LogText renders the log line, so a decision without one compares equal to the empty
        // string.
        EXPECT_EQ(test::LogText(decision.logLine), row.log);
    }
}

}  // namespace
}  // namespace orva
