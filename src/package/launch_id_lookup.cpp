#include <cwchar>
#include <ctime>
#include <optional>

#include "base/file_utils.h"
#include "base/number_text.h"
#include "base/registry_utils.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// "year-month-day hour:minute:second" or "month/day/year hour:minute:second" as local time;
// nothing when a part is missing or negative.
std::optional<time_t> ParseRegistrationTime(const std::wstring& text) {
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    std::swscanf(text.c_str(), L"%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    if (year < 0 || month < 0 || day < 0) {
        year = month = day = hour = minute = second = -1;
        std::swscanf(text.c_str(), L"%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second);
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
