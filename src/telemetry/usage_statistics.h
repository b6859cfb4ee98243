// Usage events and the outcome report of a run (the run state holds one). The flow records the
// outcome fields here; the
// events go to the analytics tracker, and Send posts the encrypted outcome report to
// "<account server>/api/stat" from a worker thread, so that the window never waits on the network.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"
#include "telemetry/analytics_tracker.h"

namespace orva {

class UsageStatistics {
public:
    UsageStatistics() = default;
    UsageStatistics(const UsageStatistics&) = delete;
    UsageStatistics& operator=(const UsageStatistics&) = delete;

    void PageView(const std::string& screen);
    void Event(const std::string& action, const std::string& extra = std::string());

    void Arm(bool installing, const std::wstring& productName, const std::wstring& installId);
    // Prepares the outcome report and starts posting it; false (and nothing is sent) when
    // disabled, when nothing is pending, or when the report cannot be encrypted. A run reports
    // at most once.
    bool Send();
    // Waits up to timeoutMs for the report that Send started; true when it is done (or none runs).
    bool WaitForReport(DWORD timeoutMs);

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
    // Where the run's page views and events are queued.
    CGATracker tracker;

private:
    UniqueHandle reportThread_;
};

// "<server>/api/stat": the account server of the hub's settings file when it names one, else the
// built-in one.
std::wstring OutcomeReportAddress();

}  // namespace orva
