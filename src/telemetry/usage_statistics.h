// Usage events and the outcome report of the run.
//
// Still to come with the telemetry work: building measurement-protocol hits into the queue,
// and preparing, encrypting and posting the outcome report in Send. Until then the flow
// records its outcome fields here and events are only logged at Debug level.
#pragma once

#include <string>

namespace orva {

class UsageStatistics {
public:
    void PageView(const std::string& screen);
    void Event(const std::string& action, const std::string& extra = std::string());

    void Arm(bool installing, const std::wstring& productName, const std::wstring& installId);
    // Sends the outcome report once per arming; false when disabled or nothing is pending.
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
