/*
 * Tests the pure helpers that pace the install progress bar: the timer period chosen by download
 * state and percent, the one-point tick that stops at 99, whether a timed fill runs after a step,
 * and how that fill spreads the rest of two seconds over its steps. Each test walks a table of
 * inputs and expected results, and prints the inputs when a row fails.
 */
#include "flow/install_progress.h"

#include <gtest/gtest.h>

namespace orva {
namespace {

TEST(InstallProgress, PeriodSlowsDownTowardsTheEnd) {
    // Passed as the current period and expected back where the period must stay; 777 matches none
    // of the bands, so a changed period cannot pass for a kept one.
    constexpr unsigned kKeep = 777;
    const struct {
        bool downloaded;
        int percent;
        unsigned period;
    } table[] = {
        {false, 1, 1000},  {false, 60, 1000},  {false, 61, kKeep}, {false, 62, 3000},  {false, 80, 3000},
        {false, 81, kKeep}, {false, 82, 5000}, {false, 99, 5000},  {false, 100, kKeep}, {false, 0, kKeep},
        {true, 50, kKeep}, {true, 51, 1000},   {true, 80, 1000},   {true, 81, 3000},   {true, 90, 3000},
        {true, 91, 15000}, {true, 99, 15000},  {true, 100, kKeep},
    };
    // Before the download ends the bands are 1–60, 62–80 and 82–99; after it they are 51–80, 81–90
    // and 91–99. Each band boundary and 0 keep the current period.
    for (const auto& row : table) {
        EXPECT_EQ(InstallProgressPeriod(row.downloaded, row.percent, kKeep), row.period)
            << "downloaded " << row.downloaded << ", " << row.percent << "%";
    }
}

TEST(InstallProgress, TicksStopShortOfTheEnd) {
    EXPECT_EQ(NextInstallProgress(0), 1);
    EXPECT_EQ(NextInstallProgress(98), 99);
    EXPECT_EQ(NextInstallProgress(99), 99) << "only the completion fills the bar";
    EXPECT_EQ(NextInstallProgress(100), 100);
    // Values past 100 are clamped to 100.
    EXPECT_EQ(NextInstallProgress(130), 100);
}

TEST(InstallProgress, TheFillAfterAStepRunsOnlyInAShownWindowAfterAnInstallation) {
    const struct {
        bool shown;
        bool uninstall;
        int percent;
        bool fills;
    } table[] = {
        {true, false, 50, true},  {true, false, 94, true},   {true, false, 95, false}, {true, false, 100, false},
        {false, false, 50, false}, {true, true, 50, false},
    };
    // Only a shown install run below 95% fills.
    for (const auto& row : table) {
        EXPECT_EQ(FillsOverTime(row.shown, row.uninstall, row.percent), row.fills)
            << "shown " << row.shown << ", uninstall " << row.uninstall << ", " << row.percent << "%";
    }
}

TEST(InstallProgress, TheFillSharesWhatIsLeftOfTwoSecondsAmongItsSteps) {
    const struct {
        int percent;
        unsigned elapsedMs;
        int next;
        unsigned waitMs;
    } table[] = {
        {50, 0, 55, 200},      // ten steps share two seconds
        {90, 0, 95, 1000},     // two steps left
        {95, 1500, 100, 500},  // the last step waits for the rest
        {60, 1900, 65, 10},
        {60, 2000, 65, 0},     // out of time: the steps follow at once
        {60, 5000, 65, 0},
    };
    // Each step adds five points. At 90% with nothing elapsed, the 2000 ms split over the two
    // steps left gives 1000 ms each.
    for (const auto& row : table) {
        const FillStep step = NextFillStep(row.percent, row.elapsedMs);
        EXPECT_EQ(step.percent, row.next) << row.percent << "% after " << row.elapsedMs << " ms";
        EXPECT_EQ(step.waitMs, row.waitMs) << row.percent << "% after " << row.elapsedMs << " ms";
    }
}

}  // namespace
}  // namespace orva
