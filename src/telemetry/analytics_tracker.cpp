/*
 * Builds measurement-protocol hit strings from the tracker's fields and keeps them in a bounded
 * queue. Base supplies the parameters shared by every hit, and PageViewHit and EventHit add the
 * hit type and custom dimensions. Queue appends under the slim lock, trims the oldest entries and
 * then signals the auto-reset event. Queued copies the queue under the same lock.
 */
#include "telemetry/analytics_tracker.h"

#include "base/installer_log.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// The queue holds at most this many hits; older ones are dropped first.
constexpr size_t kQueueLimit = 256;

}  // namespace

std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        // Letters, digits and "-_.~" pass; any other byte, UTF-8 bytes included, is written as "%"
        // and two hex digits. For example, a space (0x20) becomes "%20", and an empty text stays
        // empty.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

// The event is auto-reset and starts unsignalled; if creation fails the handle stays empty and
// Queue skips the signal.
CGATracker::CGATracker() : wakeUp_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

std::string CGATracker::Base() const {
    // trackingId, clientId, applicationVersion and hitParameters are inserted as given, without
    // UrlEncode.
    std::string base = "v=1&tid=" + trackingId;
    if (!clientId.empty()) base += "&cid=" + clientId;
    base += "&an=Safekeep_StubInstaller&aid=com.orva.safekeep.stubinstaller";
    if (!applicationVersion.empty()) base += "&av=" + applicationVersion;
    if (!hitParameters.empty()) base += hitParameters;
    return base;
}

std::string CGATracker::PageViewHit(const std::string& screen, const std::string& extra) const {
    std::string hit = Base() + "&t=screenview&cd=" + screen;
    // Only the first and second dimensions go through UrlEncode; the screen, the third and fourth
    // dimensions and extra go in as given.
    if (!customDimension1.empty()) hit += "&cd1=" + UrlEncode(customDimension1);
    if (!applicationVersion.empty()) hit += "&cd2=" + UrlEncode(applicationVersion);
    if (!customDimension3.empty()) hit += "&cd3=" + customDimension3;
    if (!customDimension4.empty()) hit += "&cd4=" + customDimension4;
    return hit + extra;
}

std::string CGATracker::EventHit(const std::string& action, const std::string& extra) const {
    std::string hit = Base() + "&t=event&ec=StubInstaller&el=StubInstaller&ea=" + action;
    if (!customDimension1.empty()) hit += "&ta=" + UrlEncode(customDimension1);
    if (!applicationVersion.empty()) hit += "&cd2=" + UrlEncode(applicationVersion);
    if (!customDimension3.empty()) hit += "&cd3=" + customDimension3;
    if (!customDimension4.empty()) hit += "&cd4=" + customDimension4;
    return hit + extra;
}

void CGATracker::PageView(const std::string& screen, const std::string& extra) { Queue(PageViewHit(screen, extra)); }

void CGATracker::Event(const std::string& action, const std::string& extra) { Queue(EventHit(action, extra)); }

void CGATracker::Queue(std::string hit) {
    LogDebug(L"analytics hit: %s", Utf8ToWide(hit).c_str());
    {
        SlimLockGuard guard(lock_);
        queue_.push_back(std::move(hit));
        while (queue_.size() > kQueueLimit) queue_.pop_front();
    }
    // The event is signalled only after the lock is released.
    if (wakeUp_) ::SetEvent(wakeUp_.get());
}

std::vector<std::string> CGATracker::Queued() const {
    SlimLockGuard guard(lock_);
    return std::vector<std::string>(queue_.begin(), queue_.end());
}

}  // namespace orva
