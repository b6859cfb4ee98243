// Compact lines for the decisions after a failed step, so that their tables compare one text
// per case: "Ask 254 countdown help", "Retry", "ErrorPage".
#pragma once

#include <string>

#include "flow/step_failure.h"

namespace orva::test {

// The answers, short for the tables' columns.
constexpr RetryAnswer kNotAsked = RetryAnswer::NotAsked;
constexpr RetryAnswer kRetry = RetryAnswer::Retry;
constexpr RetryAnswer kSkip = RetryAnswer::Skip;

inline std::string FailureLine(AfterFailure next, const RetryQuestion& question) {
    switch (next) {
        case AfterFailure::Ask:
            return "Ask " + std::to_string(question.textId) + (question.countdown ? " countdown" : "") +
                   (question.helpLink ? " help" : "");
        case AfterFailure::Retry: return "Retry";
        case AfterFailure::DropProduct: return "DropProduct";
        case AfterFailure::ErrorPage: return "ErrorPage";
        case AfterFailure::GoOn: return "GoOn";
    }
    return "?";
}

inline std::wstring LogText(const wchar_t* line) { return line == nullptr ? std::wstring() : std::wstring(line); }

}  // namespace orva::test
