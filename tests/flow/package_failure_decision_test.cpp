// What follows a failed package, case by case: hidden runs retry by themselves, then skip or (as
// the hub's worker) drop the product; attended runs ask, and their answer decides.
#include "flow/package_failure_decision.h"

#include <gtest/gtest.h>

#include "flow/step_failure_lines.h"

namespace orva {
namespace {

using test::kNotAsked;
using test::kRetry;
using test::kSkip;

// Feeds each row's failure facts to DecidePackageFailure and checks the three things it decides:
// the next step together with its question, the run's failed mark and the log line. Hidden rows
// retry at their first two failures and stop at the third, whatever answer is set. The worker
// retries like them but drops the product instead, with no log line. Attended rows ask first, with
// or without a countdown depending on the failure, and then follow the answer. SCOPED_TRACE tags
// every mismatch with the row's description.
TEST(PackageFailureDecision, HiddenRunsRetryTwiceAttendedRunsAskAndTheAnswerDecides) {
    const struct {
        const char* what;
        // True for a downloaded file that failed its check, the rows called corrupt file, where
        // status stays 0.
        bool verification;
        // HTTP status of the failed request; 0 where no answer came at all, as in the
        // network-failure row.
        int status;
        // Earlier attempts at this package: hidden rows retry at 0 and 1 and stop at 2, three
        // failures in all, while attended rows show the count does not matter to them.
        int attempts;
        bool retriesByItself;
        // Set only together with retriesByItself: the worker follows the hidden path until the
        // last failure, where it drops the product.
        bool hubWorker;
        // kNotAsked where no question was put; the hidden row with kRetry shows that an answer
        // there changes nothing.
        RetryAnswer answer;
        // Expected text of test::FailureLine for the decision's next step and question; attended
        // rows without an answer expect an Ask text, with or without countdown.
        const char* next;
        // True only for hidden rows that are not the worker, at attempts 2; the worker drops the
        // product without marking the run failed.
        bool marksRunFailed;
        // Empty where the decision writes no log line: open questions and dropped products.
        const wchar_t* log;
    } table[] = {
        {"hidden: first failure", false, 503, 0, true, false, kNotAsked, "Retry", false,
         L"Handling Download Valiable Failed - try again.\r\n"},
        {"hidden: second failure", false, 503, 1, true, false, kNotAsked, "Retry", false,
         L"Handling Download Valiable Failed - try again.\r\n"},
        {"hidden: third failure ends on the error page", false, 503, 2, true, false, kNotAsked, "ErrorPage", true,
         L"Handling Download Valiable Failed - skip.\r\n"},
        {"hidden: a corrupt file is retried", true, 0, 0, true, false, kNotAsked, "Retry", false,
         L"Handling Download Valiable Failed - try again.\r\n"},
        {"hidden: an answer changes nothing", false, 503, 2, true, false, kRetry, "ErrorPage", true,
         L"Handling Download Valiable Failed - skip.\r\n"},
        {"worker: retried like any hidden run", false, 503, 1, true, true, kNotAsked, "Retry", false,
         L"Handling Download Valiable Failed - try again.\r\n"},
        {"worker: third failure drops the product", false, 503, 2, true, true, kNotAsked, "DropProduct", false, L""},
        {"worker: a corrupt file after three attempts", true, 0, 5, true, true, kNotAsked, "DropProduct", false, L""},
        {"attended: a server's refusal waits for a click", false, 404, 0, false, false, kNotAsked, "Ask 254", false,
         L""},
        {"attended: a network failure counts down", false, 0, 0, false, false, kNotAsked, "Ask 254 countdown", false,
         L""},
        {"attended: a redirect answer counts down", false, 399, 7, false, false, kNotAsked, "Ask 254 countdown",
         false, L""},
        {"attended: a corrupt file counts down", true, 0, 0, false, false, kNotAsked, "Ask 253 countdown", false, L""},
        {"attended: Retry of a download", false, 503, 9, false, false, kRetry, "Retry", false,
         L"Handling Download Failed - User try again.\r\n"},
        {"attended: Retry of a corrupt file", true, 0, 0, false, false, kRetry, "Retry", false,
         L"Handling Download Valiable Failed - User try again.\r\n"},
        {"attended: Cancel of a download", false, 503, 0, false, false, kSkip, "ErrorPage", false,
         L"Handling Download Failed - User skip.\r\n"},
        {"attended: Cancel of a corrupt file", true, 0, 0, false, false, kSkip, "ErrorPage", false,
         L"Handling Download Valiable Failed - User skip.\r\n"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        PackageFailure failure;
        failure.verification = row.verification;
        failure.status = row.status;
        failure.attempts = row.attempts;
        failure.retriesByItself = row.retriesByItself;
        failure.hubWorker = row.hubWorker;
        failure.answer = row.answer;
        const PackageFailureDecision decision = DecidePackageFailure(failure);
        // Next step and question are compared as one text, so a wrong question or a missing
        // countdown fails the same check.
        EXPECT_EQ(test::FailureLine(decision.next, decision.question), row.next);
        EXPECT_EQ(decision.marksRunFailed, row.marksRunFailed);
        // Where a log line is expected, it ends in \r\n, as the log's lines do.
        EXPECT_EQ(test::LogText(decision.logLine), row.log);
    }
}

}  // namespace
}  // namespace orva
