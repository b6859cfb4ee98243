// The usage events the main window queues as it shows its pages and ends.
#include <windows.h>

#include <gtest/gtest.h>

#include "flow/main_window_fixture.h"
#include "telemetry/analytics_tracker.h"

namespace orva {
namespace {

using UsageEvents = test::MainWindowFixture;

TEST_F(UsageEvents, WelcomePagesAreCountedAndTheWindowsEndStopsTheTracker) {
    const std::string newInstall = Tracker().PageViewHit("newInstall", "");
    for (bool uninstall : {false, true}) {
        Tracker().Event("marker");
        dialog_.pages.ShowWelcome(uninstall);
        const std::vector<std::string> hits = Tracker().Queued();
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.back(), newInstall) << (uninstall ? "uninstall" : "install") << " welcome page";
    }
    EXPECT_FALSE(Tracker().stopped);
    ::DestroyWindow(dialog_.hwnd());
    EXPECT_TRUE(Tracker().stopped);
    Tracker().stopped = false;
}

}  // namespace
}  // namespace orva
