// Usage events in measurement-protocol form: page views and user actions become hit strings that
// are queued. No consumer of the queue is configured, so the hits stay in memory (bounded) and
// each is logged at Debug level; the queue is safe to fill from any thread.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "base/slim_lock.h"
#include "base/unique_handle.h"

namespace orva {

class CGATracker {
public:
    CGATracker();
    CGATracker(const CGATracker&) = delete;
    CGATracker& operator=(const CGATracker&) = delete;

    // The parameters of every hit; all empty unless set.
    std::string trackingId;
    std::string clientId;
    std::string customDimension1;  // "&cd1=" of page views, "&ta=" of events
    std::string applicationVersion;  // "&av=" and "&cd2="
    std::string customDimension3;
    std::string customDimension4;
    std::string hitParameters;       // appended to every hit's base

    void PageView(const std::string& screen, const std::string& extra = std::string());
    void Event(const std::string& action, const std::string& extra = std::string());

    // The hits queued so far, oldest first.
    std::vector<std::string> Queued() const;

    // Hit strings, as PageView and Event queue them.
    std::string PageViewHit(const std::string& screen, const std::string& extra) const;
    std::string EventHit(const std::string& action, const std::string& extra) const;

    // Set when the main window is destroyed.
    bool stopped = false;

private:
    std::string Base() const;
    void Queue(std::string hit);

    mutable SlimLock lock_;
    std::deque<std::string> queue_;
    UniqueHandle wakeUp_;
};

// URL encoding of a query value: unreserved characters stay, every other byte is %XX.
std::string UrlEncode(const std::string& text);

}  // namespace orva
