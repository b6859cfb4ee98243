// A test binary that misbehaves on purpose, one way per suite, so that the suite can show that
// run_gtest.py fails each of them. Its main returns 0 whatever happened, as a crashed or
// carelessly written test binary under Wine can.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

TEST(Passing, One) { EXPECT_EQ(1 + 1, 2); }
TEST(Passing, Two) { EXPECT_TRUE(true); }

TEST(Crash, RunsFirst) { SUCCEED(); }
TEST(Crash, WritesThroughANullPointer) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}
TEST(Crash, NeverRuns) { SUCCEED(); }

TEST(AssertionFailure, FailsButTheProgramExitsWithZero) { EXPECT_EQ(1, 2) << "a failure on purpose"; }

TEST(Hang, WaitsForever) { ::Sleep(INFINITE); }

TEST(EarlyExit, EndsTheProcessInTheMiddle) {
    std::fflush(stdout);
    ::ExitProcess(0);
}
TEST(EarlyExit, NeverRuns) { SUCCEED(); }

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    (void)RUN_ALL_TESTS();
    return 0;
}
