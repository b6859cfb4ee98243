// Decimal and hexadecimal texts of integers, the same characters std::to_wstring and the wide printf
// conversions give. Both format through MinGW's own wide printf, which the installer would link for
// these alone.
#pragma once

#include <string>
#include <type_traits>

namespace orva {

std::wstring NumberText(unsigned long long value);
std::wstring NumberText(long long value);

// Texts of a value with at least minDigits digits, zero-filled on the left: decimal as "%0<minDigits>u"
// writes it, hexadecimal with upper-case digits as "%0<minDigits>X" and with lower-case ones as
// "%0<minDigits>x".
std::wstring NumberText(unsigned long value, int minDigits);
std::wstring HexText(unsigned long value, int minDigits);
std::wstring LowerHexText(unsigned long value, int minDigits);

// Every other integer type, widened without changing its value.
template <typename Integer,
          typename = std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> &&
                                      !std::is_same_v<Integer, long long> &&
                                      !std::is_same_v<Integer, unsigned long long>>>
std::wstring NumberText(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
        return NumberText(static_cast<long long>(value));
    } else {
        return NumberText(static_cast<unsigned long long>(value));
    }
}

}  // namespace orva
