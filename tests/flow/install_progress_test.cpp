#include "flow/install_progress.h"

#include <gtest/gtest.h>

namespace orva {
namespace {

TEST(InstallProgress, PeriodSlowsDownTowardsTheEnd) {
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
    EXPECT_EQ(NextInstallProgress(130), 100);
}

}  // namespace
}  // namespace orva
