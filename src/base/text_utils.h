// Small text helpers shared by every subsystem.
#pragma once

#include <string>
#include <vector>

namespace orva {

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// True when the part occurs in the text (case-sensitive).
bool Contains(const std::wstring& text, const wchar_t* part);

// Lower-cases the letters A to Z only; every other character stays as it is.
std::wstring LowerAscii(std::wstring text);

// Both texts lowered character by character with the C library's mapping, then compared.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix);
bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix);

// Cuts the text at every delimiter; non-empty pieces are trimmed of spaces at both ends and
// appended in order. An empty text or delimiter gives -3 and adds nothing; otherwise 0.
int SplitText(const std::wstring& text, const std::wstring& delimiter, std::vector<std::wstring>& pieces);

// Eight characters drawn uniformly from a-z and 0-9 by mt19937 seeded from the system's random source.
std::wstring RandomText8();

}  // namespace orva
