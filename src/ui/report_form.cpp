#include "ui/report_form.h"

#include <vector>

namespace orva {

namespace {

bool IsLowerLetter(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsLocalPartCharacter(wchar_t c) {
    return IsLowerLetter(c) || IsDigit(c) || (c >= L'A' && c <= L'Z') || c == L'-' || c == L'_' || c == L'.';
}

bool AllOf(const std::wstring& text, bool (*test)(wchar_t)) {
    for (wchar_t c : text) {
        if (!test(c)) return false;
    }
    return true;
}
bool IsLabelCharacter(wchar_t c) { return IsLowerLetter(c) || IsDigit(c); }

}  // namespace

bool IsValidReportEmail(const std::wstring& email) {
    // A hand-written match of the pattern, not a regular expression engine: the text comes from
    // the user and may be long, and the pattern has one way to match (the local part holds no
    // "@", the domain's pieces no ".").
    const size_t at = email.find(L'@');
    if (at == std::wstring::npos || at == 0) return false;
    if (!AllOf(email.substr(0, at), IsLocalPartCharacter)) return false;

    std::vector<std::wstring> pieces;
    size_t start = at + 1;
    for (;;) {
        const size_t dot = email.find(L'.', start);
        pieces.push_back(email.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start));
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    if (pieces.size() != 2 && pieces.size() != 3) return false;
    if (pieces[0].empty() || !AllOf(pieces[0], IsLabelCharacter)) return false;
    if (pieces[1].size() < 2 || pieces[1].size() > 3 || !AllOf(pieces[1], IsLowerLetter)) return false;
    return pieces.size() == 2 || (pieces[2].size() == 2 && AllOf(pieces[2], IsLowerLetter));
}

bool ReportFormComplete(const std::wstring& name, const std::wstring& email, const std::wstring& subject,
                        const std::wstring& message) {
    return !name.empty() && !subject.empty() && !message.empty() && IsValidReportEmail(email);
}

}  // namespace orva
