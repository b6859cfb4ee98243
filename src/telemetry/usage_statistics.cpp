#include "telemetry/usage_statistics.h"

namespace orva {

void UsageStatistics::PageView(const std::string&) {}

void UsageStatistics::Event(const std::string&, const std::string&) {}

void UsageStatistics::Arm(bool installingRun, const std::wstring& product, const std::wstring& id) {
    installing = installingRun;
    productName = product;
    installId = id;
    pending = true;
}

bool UsageStatistics::Send() {
    if (disabled || !pending) return false;
    pending = false;
    return true;
}

UsageStatistics& Statistics() {
    static UsageStatistics statistics;
    return statistics;
}

}  // namespace orva
