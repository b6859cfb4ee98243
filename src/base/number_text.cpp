#include "base/number_text.h"

namespace orva {

namespace {

// The digits of a magnitude, after a minus sign when asked for.
std::wstring DecimalText(unsigned long long magnitude, bool negative) {
    wchar_t digits[24];
    wchar_t* const end = digits + sizeof(digits) / sizeof(digits[0]);
    wchar_t* first = end;
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--first = L'-';
    return std::wstring(first, end);
}

// The digits of a value in a base, zero-filled on the left to at least minDigits.
std::wstring DigitsText(unsigned long value, unsigned long base, const wchar_t* digits, int minDigits) {
    std::wstring text;
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    if (static_cast<int>(text.size()) < minDigits) text.insert(0, minDigits - text.size(), L'0');
    return text;
}

}  // namespace

std::wstring NumberText(unsigned long long value) {
    return DecimalText(value, false);
}

std::wstring NumberText(long long value) {
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return DecimalText(magnitude, value < 0);
}

std::wstring NumberText(unsigned long value, int minDigits) {
    return DigitsText(value, 10, L"0123456789", minDigits);
}

std::wstring HexText(unsigned long value, int minDigits) {
    return DigitsText(value, 16, L"0123456789ABCDEF", minDigits);
}

std::wstring LowerHexText(unsigned long value, int minDigits) {
    return DigitsText(value, 16, L"0123456789abcdef", minDigits);
}

}  // namespace orva
