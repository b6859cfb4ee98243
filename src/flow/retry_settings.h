// The download retry settings that the web service may send: how often the configuration
// download is retried automatically and how long the countdown of the retry dialog runs.
// Written once by the detached general-settings thread, read by the window thread.
#pragma once

#include <atomic>
#include <string>

namespace orva {

struct RetrySettings {
    std::atomic<int> limit{10};
    std::atomic<int> intervalSeconds{30};
};

RetrySettings& DownloadRetrySettings();

// Asks "/api/setting/general" on a detached thread and takes "download_retry_numbers" and
// "download_retry_interval" when both are numbers greater than 0.
void StartGeneralSettingsThread();

// The reply's rule, for a reply body: true when both values were taken.
bool ApplyGeneralSettingsReply(const std::string& body, RetrySettings& settings);

}  // namespace orva
