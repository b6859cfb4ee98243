// What follows a failed configuration download, case by case: the retry dialog counts down only
// after a network failure and below the retry limit; hidden runs and runs planned from a
// description go to the error page.
#include "flow/configuration_failure_decision.h"

#include <gtest/gtest.h>

#include "flow/step_failure_lines.h"

namespace orva {
namespace {

using test::kNotAsked;
using test::kRetry;
using test::kSkip;

// Appends each line followed by "|", so {"a", "b"} gives "a|b|" and an empty list gives "", which
// is the form the table's log column uses.
std::wstring Joined(const std::vector<const wchar_t*>& lines) {
    std::wstring text;
    for (const wchar_t* line : lines) text += std::wstring(line) + L"|";
    return text;
}

// Each row sets one failure and the expected next step and log; "Ask 250 countdown" marks the one
// case the dialog counts down. Status 0 stands for a network failure, and 302 at attempts 9 still
// counts down while status 0 at attempts 10 does not.
TEST(ConfigurationFailureDecision, TheDialogCountsDownBelowTheLimitAndNothingToFetchGoesToTheErrorPage) {
    const struct {
        const char* what;
        int status;
        int attempts;
        bool canFetchAgain;
        bool asksUser;
        RetryAnswer answer;
        const char* next;
        const wchar_t* log;
    } table[] = {
        {"not found: no countdown", 404, 0, true, true, kNotAsked, "Ask 250", L""},
        {"network failure: countdown", 0, 0, true, true, kNotAsked, "Ask 250 countdown", L""},
        {"a redirect answer one below the limit", 302, 9, true, true, kNotAsked, "Ask 250 countdown", L""},
        {"network failure at the limit: no countdown", 0, 10, true, true, kNotAsked, "Ask 250", L""},
        {"Retry fetches it again", 404, 3, true, true, kRetry, "Retry", L"Ini Error - User try again|"},
        {"Cancel ends on the error page", 0, 0, true, true, kSkip, "ErrorPage", L"Ini Error - User skip|"},
        {"hidden run: nobody asked, the error page", 0, 0, true, false, kNotAsked, "ErrorPage",
         L"Ini Error - User skip|"},
        {"nothing to fetch again: no question", 0, 0, false, true, kNotAsked, "ErrorPage",
         L"Ini Error - no configuration to fetch again, no retry offered|Ini Error - User skip|"},
        {"nothing to fetch again, even after a Retry", 0, 0, false, true, kRetry, "ErrorPage",
         L"Ini Error - no configuration to fetch again, no retry offered|Ini Error - User skip|"},
    };
    for (const auto& row : table) {
        // Labels every failed expectation with the row's description, since all rows share one
        // loop.
        SCOPED_TRACE(row.what);
        ConfigurationFailure failure;
        failure.status = row.status;
        failure.attempts = row.attempts;
        // The limit is fixed for every row, so attempts 9 is one below it and attempts 10 is at
        // it.
        failure.retryLimit = 10;
        failure.canFetchAgain = row.canFetchAgain;
        failure.asksUser = row.asksUser;
        failure.answer = row.answer;
        const ConfigurationFailureDecision decision = DecideConfigurationFailure(failure);
        // FailureLine renders the next step and the question into one text, so one comparison
        // checks both.
        EXPECT_EQ(test::FailureLine(decision.next, decision.question), row.next);
        EXPECT_EQ(Joined(decision.logLines), row.log);
    }
}

}  // namespace
}  // namespace orva
