// The writer side of a transfer: slots written in order by their own thread and consumed beside
// the writes, a reader held back while every slot waits, and a failed write that stops the
// reading.
#include "net/file_writer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace orva {
namespace {

using inner::CFileWriter;

// Fills the next slot with `text`; false when no slot was handed out.
bool Queue(CFileWriter& writer, const std::string& text, const std::atomic<bool>* cancelled = nullptr) {
    char* slot = writer.NextSlot(cancelled);
    if (slot == nullptr) return false;
    std::memcpy(slot, text.data(), text.size());
    writer.Commit(text.size());
    return true;
}

// With every slot queued and a thread of the writer held at `gate`, a reader asking for one more
// slot waits until the gate opens; it then gets the slot and queues "last".
void ExpectReaderHeldUntilGateOpens(CFileWriter& writer, HANDLE gate, const char* why) {
    std::atomic<bool> handedOut{false};
    std::thread reader([&] { handedOut = Queue(writer, "last"); });
    ::Sleep(300);
    EXPECT_FALSE(handedOut) << why;
    ::SetEvent(gate);
    reader.join();
    EXPECT_TRUE(handedOut);
}

TEST(FileWriter, WritesEverySlotInOrderAndHoldsTheReaderWhileAllSlotsWait) {
    HANDLE gate = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::string written;
    CFileWriter writer;
    ASSERT_TRUE(writer.Start([&](const char* data, size_t size) {
        ::WaitForSingleObject(gate, 10000);
        written.append(data, size);
        return true;
    }));
    std::string expected;
    // The writer is held at its first slot: the reader gets every slot and then waits.
    for (size_t i = 0; i < CFileWriter::kSlots; ++i) {
        const std::string text = "slot " + std::to_string(i) + std::string(i * 1000, 'a' + static_cast<char>(i));
        ASSERT_TRUE(Queue(writer, text));
        expected += text;
    }
    ExpectReaderHeldUntilGateOpens(writer, gate, "a reader with every slot queued waits for the writer");
    expected += "last";
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(expected, written);
    ::CloseHandle(gate);
}

TEST(FileWriter, TheConsumerSeesEverySlotBesideTheWriterAndASlowOneHoldsTheReader) {
    HANDLE gate = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::string written;
    std::string consumed;
    std::atomic<size_t> writes{0};
    CFileWriter writer;
    ASSERT_TRUE(writer.Start(
        [&](const char* data, size_t size) {
            written.append(data, size);
            ++writes;
            return true;
        },
        [&](const char* data, size_t size) {
            ::WaitForSingleObject(gate, 10000);
            consumed.append(data, size);
        }));
    std::string expected;
    for (size_t i = 0; i < CFileWriter::kSlots; ++i) {
        const std::string text = "slot " + std::to_string(i);
        ASSERT_TRUE(Queue(writer, text));
        expected += text;
    }
    const DWORD start = ::GetTickCount();
    while (writes < CFileWriter::kSlots && ::GetTickCount() - start < 5000) ::Sleep(10);
    EXPECT_EQ(CFileWriter::kSlots, writes.load()) << "the writer does not wait for the consumer";
    ExpectReaderHeldUntilGateOpens(writer, gate, "a slot is free again only when the consumer is past it too");
    expected += "last";
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(expected, written);
    EXPECT_EQ(expected, consumed);
    ::CloseHandle(gate);
}

TEST(FileWriter, AFailedWriteStopsTheReaderAndDropsWhatFollows) {
    int writes = 0;
    CFileWriter writer;
    ASSERT_TRUE(writer.Start([&](const char*, size_t) { return ++writes < 2; }));
    ASSERT_TRUE(Queue(writer, "one"));
    ASSERT_TRUE(Queue(writer, "two"));  // fails
    const DWORD start = ::GetTickCount();
    while (!writer.Failed() && ::GetTickCount() - start < 5000) ::Sleep(10);
    EXPECT_FALSE(Queue(writer, "three")) << "no slot after a failed write";
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(2, writes);
}

TEST(FileWriter, ACancelledReaderNeverStaysBlocked) {
    HANDLE gate = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CFileWriter writer;
    ASSERT_TRUE(writer.Start([&](const char*, size_t) {
        ::WaitForSingleObject(gate, 10000);
        return true;
    }));
    for (size_t i = 0; i < CFileWriter::kSlots; ++i) ASSERT_TRUE(Queue(writer, "x"));
    std::atomic<bool> cancelled{false};
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        EXPECT_FALSE(Queue(writer, "y", &cancelled));
        returned = true;
    });
    cancelled = true;
    reader.join();
    EXPECT_TRUE(returned);
    ::SetEvent(gate);
    EXPECT_TRUE(writer.Finish()) << "what was queued before the cancel is still written";
    ::CloseHandle(gate);
}

}  // namespace
}  // namespace orva
