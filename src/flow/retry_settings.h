// The download retry settings that the web service may send: how often the configuration
// download is retried automatically and how long the countdown of the retry dialog runs.
// The run holds them (RunState::retrySettings); the detached general-settings thread shares them
// and writes them once, the window thread reads them.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace orva {

struct RetrySettings {
    std::atomic<int> limit{10};
    std::atomic<int> intervalSeconds{30};
};

// Asks "/api/setting/general" on a detached thread and takes "download_retry_numbers" and
// "download_retry_interval" into `settings` when both are numbers greater than 0.
void StartGeneralSettingsThread(const std::shared_ptr<RetrySettings>& settings);

// The reply's rule, for a reply body: true when both values were taken.
bool ApplyGeneralSettingsReply(const std::string& body, RetrySettings& settings);

}  // namespace orva
