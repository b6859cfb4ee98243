// The problem report form's rules: when its fields may be sent.
#pragma once

#include <string>

namespace orva {

// The whole text is one address: a local part of letters, digits, "-", "_" and ".", the at sign,
// a lower-case label of letters and digits, "." and a two- or three-letter lower-case ending,
// optionally followed by "." and two lower-case letters.
bool IsValidReportEmail(const std::wstring& email);

// The form may be sent: every field filled and the e-mail valid.
bool ReportFormComplete(const std::wstring& name, const std::wstring& email, const std::wstring& subject,
                        const std::wstring& message);

}  // namespace orva
