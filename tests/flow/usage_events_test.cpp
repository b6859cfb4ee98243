// The usage events the main window queues as it shows its pages and ends.
#include <windows.h>

#include <gtest/gtest.h>

#include "flow/main_window_fixture.h"
#include "telemetry/analytics_tracker.h"

namespace orva {
namespace {

using UsageEvents = test::MainWindowFixture;

TEST_F(UsageEvents, WelcomePagesAreCountedAndTheWindowsEndStopsTheTracker) {
    // Every window destroyed by an earlier test stopped the process-wide tracker.
    Tracker().stopped = false;
    const struct {
        const char* page;
        void (*show)(MainPages&);
        const char* view;
    } cases[] = {
        {"install welcome", [](MainPages& p) { p.ShowInstallWelcome(true); }, "newInstall"},
        {"uninstall welcome", [](MainPages& p) { p.ShowUninstallWelcome(true, L"Orva Video"); }, "newInstall"},
        {"update welcome", [](MainPages& p) { p.ShowUpdateWelcome(true); }, "updateInstall"},
    };
    for (const auto& c : cases) {
        Tracker().Event("marker");
        c.show(dialog_.pages);
        const std::vector<std::string> hits = Tracker().Queued();
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.back(), Tracker().PageViewHit(c.view, "")) << c.page;
    }
    EXPECT_FALSE(Tracker().stopped);
    ::DestroyWindow(dialog_.hwnd());
    EXPECT_TRUE(Tracker().stopped);
    Tracker().stopped = false;
}

}  // namespace
}  // namespace orva
