// The receive buffer between a transfer thread that appends and an owner that takes.
#include "net/receive_buffer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace orva {
namespace {

TEST(ReceiveBuffer, EveryByteArrivesOnceAndInOrderAcrossThreads) {
    inner::CReceiveBuffer buffer;
    constexpr int kChunks = 2000;
    auto chunk = [](int i) { return std::string(1 + i % 300, static_cast<char>('a' + i % 26)) + std::to_string(i); };
    std::string expected;
    for (int i = 0; i < kChunks; ++i) expected += chunk(i);

    std::thread writer([&] {
        for (int i = 0; i < kChunks; ++i) {
            const std::string data = chunk(i);
            ASSERT_TRUE(buffer.Append(data.data(), data.size()));
        }
    });
    std::string taken;
    std::string piece;
    while (taken.size() < expected.size()) {
        buffer.TakeAll(piece);
        taken += piece;
        ::Sleep(0);
    }
    writer.join();
    buffer.TakeAll(piece);
    EXPECT_TRUE(piece.empty());
    EXPECT_TRUE(taken == expected);
    EXPECT_EQ(0u, buffer.Size());
}

TEST(ReceiveBuffer, AFullBufferHoldsTheWriterUntilTheOwnerTakes) {
    inner::CReceiveBuffer buffer;
    const std::string block(1000, 'x');
    std::string out;
    // An owner that has not taken anything yet (it takes all at the end) is never waited for.
    ASSERT_TRUE(buffer.Append(block.data(), block.size()));
    buffer.WaitWhileFull(500, nullptr);
    buffer.TakeAll(out);

    ASSERT_TRUE(buffer.Append(block.data(), block.size()));
    std::atomic<bool> cancelled{false};
    std::atomic<bool> released{false};
    std::thread writer([&] {
        buffer.WaitWhileFull(500, &cancelled);
        released = true;
    });
    ::Sleep(300);
    EXPECT_FALSE(released) << "the writer waits while more than the limit is buffered";
    buffer.TakeAll(out);
    writer.join();
    EXPECT_TRUE(released);
    EXPECT_EQ(block, out);

    ASSERT_TRUE(buffer.Append(block.data(), block.size()));
    std::thread cancelledWriter([&] { buffer.WaitWhileFull(500, &cancelled); });
    cancelled = true;
    cancelledWriter.join();  // a cancelled transfer never stays blocked
}

}  // namespace
}  // namespace orva
