#include <cwctype>
#include <ctime>
#include <optional>

#include "base/file_utils.h"
#include "base/number_text.h"
#include "base/registry_utils.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// One number as swscanf's "%d" reads it: after any white space, an optional sign, then at least
// one digit. False, with the position and the value untouched, when there is none.
bool ReadNumber(const wchar_t*& at, int& value) {
    const wchar_t* p = at;
    while (std::iswspace(*p)) ++p;
    const bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+') ++p;
    if (*p < L'0' || *p > L'9') return false;
    unsigned magnitude = 0;
    while (*p >= L'0' && *p <= L'9') magnitude = magnitude * 10 + static_cast<unsigned>(*p++ - L'0');
    value = static_cast<int>(negative ? 0U - magnitude : magnitude);
    at = p;
    return true;
}

// The six numbers of "a<separator>b<separator>c d:e:f" read in order, as swscanf reads
// "%d<separator>%d<separator>%d %d:%d:%d": reading stops at the first number or separator that is
// missing, and the numbers not read keep their values.
void ReadDateAndTime(const std::wstring& text, wchar_t separator, int* const (&numbers)[6]) {
    const wchar_t separators[5] = {separator, separator, 0, L':', L':'};  // 0: white space, read with the number
    const wchar_t* at = text.c_str();
    for (int i = 0; i < 6; ++i) {
        if (!ReadNumber(at, *numbers[i])) return;
        if (i == 5) return;
        if (separators[i] != 0) {
            if (*at != separators[i]) return;
            ++at;
        }
    }
}

// "year-month-day hour:minute:second" or "month/day/year hour:minute:second" as local time;
// nothing when a part is missing or negative.
std::optional<time_t> ParseRegistrationTime(const std::wstring& text) {
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    ReadDateAndTime(text, L'-', {&year, &month, &day, &hour, &minute, &second});
    if (year < 0 || month < 0 || day < 0) {
        year = month = day = hour = minute = second = -1;
        ReadDateAndTime(text, L'/', {&month, &day, &year, &hour, &minute, &second});
    }
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    std::tm parts = {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    const time_t when = std::mktime(&parts);
    if (when == static_cast<time_t>(-1)) return std::nullopt;
    return when;
}

// True when the candidate was registered later than the kept value (see the header).
bool IsLater(const std::wstring& candidate, const std::wstring& kept) {
    const std::optional<time_t> candidateTime = ParseRegistrationTime(candidate);
    const std::optional<time_t> keptTime = ParseRegistrationTime(kept);
    if (candidateTime && keptTime) return *candidateTime > *keptTime;
    return candidate.compare(kept) >= 0;
}

}  // namespace

std::wstring GetApplicationPathByLaunchId(int launchId) {
    RegistryValues values;
    if (!ReadRegistryValues(kLaunchIdMapKey + NumberText(launchId), values)) return std::wstring();
    const std::pair<std::wstring, std::wstring>* kept = nullptr;
    for (const auto& value : values) {
        if (!FileExists(value.first)) continue;
        if (kept == nullptr || IsLater(value.second, kept->second)) kept = &value;
    }
    return kept != nullptr ? kept->first : std::wstring();
}

}  // namespace orva
