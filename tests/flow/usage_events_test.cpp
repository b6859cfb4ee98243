// The usage events the main window queues as it shows its pages and ends.
#include <windows.h>

#include <gtest/gtest.h>

#include "flow/main_dlg_messages.h"
#include "flow/main_window_fixture.h"
#include "telemetry/analytics_tracker.h"

namespace orva {
namespace {

using UsageEvents = test::MainWindowFixture;

TEST_F(UsageEvents, PagesAreCountedAsTheyAreEnteredAndTheWindowsEndStopsTheTracker) {
    CGATracker& tracker = dialog_.run().statistics.tracker;
    // Each case drives one page through MainPages and names the page-view label it must queue; a
    // null view means the page queues none.
    const struct {
        const char* page;
        void (*show)(MainPages&);
        const char* view;
    } cases[] = {
        {"install welcome", [](MainPages& p) { p.ShowInstallWelcome(true); }, "newInstall"},
        {"uninstall welcome", [](MainPages& p) { p.ShowUninstallWelcome(true, L"Orva Video"); }, "newInstall"},
        {"update welcome", [](MainPages& p) { p.ShowUpdateWelcome(true); }, "updateInstall"},
        {"progress", [](MainPages& p) { p.ShowProgress(); }, "installProgress"},
        {"completed", [](MainPages& p) { p.ShowCompleted(PageTexts()); }, "installCompleted"},
        {"updated", [](MainPages& p) { p.ShowUpdated(PageTexts()); }, "updateInstall"},
        {"error, not counted", [](MainPages& p) { p.ShowError(PageTexts()); }, nullptr},
        {"welcome hidden, not counted", [](MainPages& p) { p.ShowUpdateWelcome(false); }, nullptr},
    };
    for (const auto& c : cases) {
        // The marker is queued before each page so that a page which queues nothing leaves it as
        // the last hit, as the error and hidden-welcome cases expect.
        tracker.Event("marker");
        c.show(dialog_.view().pages);
        const std::vector<std::string> hits = tracker.Queued();
        ASSERT_FALSE(hits.empty());
        // Only the newest hit is checked, so a counted page must queue its page view after the
        // marker.
        EXPECT_EQ(hits.back(), c.view != nullptr ? tracker.PageViewHit(c.view, "") : tracker.EventHit("marker", ""))
            << c.page;
    }
    EXPECT_FALSE(tracker.stopped);
    ::DestroyWindow(dialog_.hwnd());
    // Destroying the window ends the run, and only then is the tracker stopped.
    EXPECT_TRUE(tracker.stopped) << "the run's end stops its tracker";
}

// "installApp" is the event's action; the package goes in a field of its own, URL-encoded, never
// glued onto the action ("ea=installAppOrva Hub.zip").
TEST_F(UsageEvents, AnInstallStepNamesItsPackageInAFieldOfItsOwn) {
    CGATracker& tracker = dialog_.run().statistics.tracker;
    Action action = MakeAction(kActionInstallPackage);
    action.install_data.Name = L"Orva Hub.zip";
    action.install_data.DisplayName = L"Orva Hub";
    action.install_data.InstallType = kInstallTypeZip;
    action.install_data.Downloaded = true;
    // Only the hit queued for the step is checked here, not what the install does with the file.
    action.install_data.FilePath = L"C:\\missing\\Orva Hub.zip";
    dialog_.run().actionList.push_back(action);
    // Continue and Drain let the posted messages run first, so that WM_STEP_INSTALL reaches a
    // dialog already past its welcome page.
    dialog_.Continue();
    Drain();
    ::SendMessageW(dialog_.hwnd(), WM_STEP_INSTALL, 0, 0);
    const std::vector<std::string> hits = tracker.Queued();
    ASSERT_FALSE(hits.empty());
    // The package name goes into cd7, URL-encoded, so its space never reaches the hit raw.
    EXPECT_EQ(hits.back(), tracker.EventHit("installApp", "&cd7=" + UrlEncode("Orva Hub.zip")));
    // The "&" after "installApp" shows that the action ends there.
    EXPECT_NE(hits.back().find("&ea=installApp&"), std::string::npos) << hits.back();
}

}  // namespace
}  // namespace orva
