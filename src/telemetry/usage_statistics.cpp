/*
 * Collects a run's usage events and its outcome, and posts the outcome once to the stat endpoint.
 * Page views and events pass straight to the tracker. Arm records what the run is and sets
 * pending, while the flow sets the outcome flags on the public fields. Send turns those fields
 * into an encrypted body and hands it, with the address, to a new thread. WaitForReport then lets
 * the caller wait, with a limit, for that thread before exiting.
 */
#include "telemetry/usage_statistics.h"

#include <memory>

#include "base/installer_log.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "net/hub_settings.h"
#include "net/web_api_helper.h"
#include "telemetry/analytics_tracker.h"
#include "telemetry/outcome_report.h"

namespace orva {

namespace {

// The heap-allocated payload passed to the posting thread, which takes ownership of it.
struct ReportPost {
    std::wstring address;
    std::string body;
};

DWORD WINAPI PostReportThreadProc(LPVOID parameter) {
    // Taking ownership first means the payload is freed on every path out of the thread.
    std::unique_ptr<ReportPost> post(static_cast<ReportPost*>(parameter));
    std::wstring headers;
    std::string response;
    // The response is logged whether the request succeeds or fails. The thread's exit code is
    // always 0, so the outcome is visible only in the log.
    if (WebAPIHelper::Request(post->address, post->body, headers, response, L"POST", std::wstring())) {
        LogDebug(L"HTTP -Succeed to send stat request, response: %s", Utf8ToWide(response).c_str());
    } else {
        LogDebug(L"HTTP - Failed to send stat request, response: %s", Utf8ToWide(response).c_str());
    }
    return 0;
}

}  // namespace

std::wstring OutcomeReportAddress() {
    std::wstring server = Settings().accountServer;
    // A server named in the hub settings overrides the built-in account server.
    if (const auto configured = ReadHubSettings(kHubAccountServerKey)) server = *configured;
    while (!server.empty() && server.back() == L'/') server.pop_back();
    return server + L"/api/stat";
}

void UsageStatistics::PageView(const std::string& screen) { tracker.PageView(screen); }

void UsageStatistics::Event(const std::string& action, const std::string& extra) { tracker.Event(action, extra); }

void UsageStatistics::Arm(bool installingRun, const std::wstring& product, const std::wstring& id) {
    installing = installingRun;
    productName = product;
    installId = id;
    // Setting pending allows one Send. Calling Arm again after a Send makes another report
    // possible.
    pending = true;
}

bool UsageStatistics::Send() {
    if (disabled || !pending) return false;
    // Pending is cleared before encryption and thread creation. A report that fails at either step
    // is therefore not retried by a later Send unless Arm is called again.
    pending = false;
    LogDebug(L"Data for send, InstallId: %s", installId.c_str());

    Outcome outcome;
    outcome.installing = installing;
    outcome.cancelled = cancelled;
    outcome.succeeded = succeeded;
    outcome.configurationFromWeb = configurationFromWeb;
    outcome.downloadSucceeded = downloadSucceeded;
    outcome.productName = productName;
    outcome.installId = installId;
    auto post = std::make_unique<ReportPost>();
    if (!OutcomeBody(OutcomePlainText(outcome), Settings().reportSecret, post->body)) {
        LogError(L"outcome report dropped, it could not be encrypted");
        return false;
    }
    post->address = OutcomeReportAddress();

    // The thread receives the raw pointer, while the unique_ptr keeps ownership until the thread
    // is known to exist. If creation fails, the payload is freed when the function returns.
    reportThread_.reset(::CreateThread(nullptr, 0, PostReportThreadProc, post.get(), 0, nullptr));
    if (!reportThread_) {
        LogError(L"outcome report dropped, no thread to send it (%lu)", ::GetLastError());
        return false;
    }
    post.release();  // the thread owns it now
    return true;
}

bool UsageStatistics::WaitForReport(DWORD timeoutMs) {
    if (!reportThread_) return true;
    // A timeout or a failed wait both give false; the thread is left running in either case.
    const bool done = ::WaitForSingleObject(reportThread_.get(), timeoutMs) == WAIT_OBJECT_0;
    if (!done) LogDebug(L"outcome report still unsent after %lu ms, not waited for", timeoutMs);
    return done;
}

}  // namespace orva
