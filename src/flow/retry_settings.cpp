/*
 * Fetches the download retry limit and interval from the web service on a detached thread. Both
 * values are stored into the shared settings only when both arrive as positive numbers; otherwise
 * the defaults of 10 and 30 stay.
 */
#include "flow/retry_settings.h"

#include <windows.h>
#include <process.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "base/outside_text.h"
#include "net/service_endpoints.h"
#include "net/web_api_helper.h"

namespace orva {

namespace {

bool ReadPositiveNumber(const nlohmann::json& reply, const char* key, int& value) {
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_number()) return false;
    // Floats are truncated toward zero: 2.9 becomes 2 and 0.5 becomes 0, which the caller then
    // rejects as not positive.
    value = it->is_number_float() ? static_cast<int>(it->get<double>()) : static_cast<int>(it->get<long long>());
    return true;
}

unsigned __stdcall GeneralSettingsThreadProc(void* parameter) {
    // The run's settings, shared with this thread: the run may end before the answer comes.
    const std::unique_ptr<std::shared_ptr<RetrySettings>> settings(static_cast<std::shared_ptr<RetrySettings>*>(parameter));
    std::wstring headers;
    std::string body;
    // A failed request is logged and leaves the settings untouched.
    if (!WebAPIHelper::Request(RetrySettingsAddress(), std::string(), headers, body, L"Get", std::wstring())) {
        LogInfo(L"Request retry settings false");
        return 0;
    }
    ApplyGeneralSettingsReply(body, **settings);
    return 0;
}

}  // namespace

bool ApplyGeneralSettingsReply(const std::string& body, RetrySettings& settings) {
    const nlohmann::json reply = ParseOutsideJson(body);
    if (reply.is_discarded() || !reply.is_object()) return false;
    int numbers = 0, interval = 0;
    const bool hasNumbers = ReadPositiveNumber(reply, "download_retry_numbers", numbers);
    const bool hasInterval = ReadPositiveNumber(reply, "download_retry_interval", interval);
    // Both values are checked before either is written, so a reply never updates only one of them.
    if (!hasNumbers || !hasInterval || numbers <= 0 || interval <= 0) return false;
    settings.limit = numbers;
    settings.intervalSeconds = interval;
    return true;
}

void StartGeneralSettingsThread(const std::shared_ptr<RetrySettings>& settings) {
    // The heap copy of the shared pointer keeps the settings alive for the thread after the run
    // ends. It passes to the thread only when the thread started and is freed here otherwise.
    auto parameter = std::make_unique<std::shared_ptr<RetrySettings>>(settings);
    UniqueHandle thread(reinterpret_cast<HANDLE>(
        ::_beginthreadex(nullptr, 0, GeneralSettingsThreadProc, parameter.get(), 0, nullptr)));
    if (thread) parameter.release();  // the thread owns it now
}

}  // namespace orva
