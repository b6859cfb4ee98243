// Usage events and the outcome report of the run: the flow records its outcome fields here,
// and events are logged at Debug level; nothing is sent.
#pragma once

#include <string>

namespace orva {

class UsageStatistics {
public:
    void PageView(const std::string& screen);
    void Event(const std::string& action, const std::string& extra = std::string());

    void Arm(bool installing, const std::wstring& productName, const std::wstring& installId);
    // Marks the outcome report of an arming as done (nothing goes over the network); false when
    // disabled or nothing is pending.
    bool Send();

    bool disabled = false;
    bool pending = false;
    bool installing = false;
    bool cancelled = false;
    bool succeeded = false;
    bool configurationFromWeb = false;
    bool downloadSucceeded = false;
    std::wstring productName;
    std::wstring installId;
    std::wstring statisticId;
};

UsageStatistics& Statistics();

}  // namespace orva
