// When the problem report form may be sent.
#include "ui/report_form.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"

namespace orva {
namespace {

TEST(ReportForm, EmailRule) {
    const struct {
        const wchar_t* email;
        bool valid;
    } cases[] = {
        {L"jane.doe-1_x@example.com", true},
        {L"J@ab1.de", true},
        {L"x@mail.co.uk", true},
        {L"x@example.c", false},          // a one-letter ending
        {L"x@example.info", false},       // a four-letter ending
        {L"x@Example.com", false},        // upper case after the at sign
        {L"x@example.COM", false},
        {L"x@example.com ", false},       // text after a valid address
        {L"x@example.com.ukx", false},
        {L"x@example.co.u", false},
        {L"x@example.com.uk.de", false},
        {L"x@example", false},
        {L"x@.com", false},
        {L"@example.com", false},
        {L"x y@example.com", false},
        {L"x@y@example.com", false},
        {L"x+tag@example.com", false},
        {L"\x00e9@example.com", false},
        {L"x@ex-ample.com", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidReportEmail(c.email), c.valid) << WideToUtf8(c.email);

    // A long paste is answered at once and never crashes the form.
    EXPECT_FALSE(IsValidReportEmail(std::wstring(200000, L'a') + L"@example"));
    EXPECT_TRUE(IsValidReportEmail(std::wstring(200000, L'a') + L"@example.com"));

    EXPECT_TRUE(ReportFormComplete(L"n", L"a@b.de", L"s", L"m"));
    EXPECT_FALSE(ReportFormComplete(L"", L"a@b.de", L"s", L"m"));
    EXPECT_FALSE(ReportFormComplete(L"n", L"a@b.de", L"", L"m"));
    EXPECT_FALSE(ReportFormComplete(L"n", L"a@b.de", L"s", L""));
}

}  // namespace
}  // namespace orva
