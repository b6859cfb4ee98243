/*
 * Tests the MD5 helpers: Md5OfText against the RFC 1321 vectors, Md5OfFile against md5sum digests
 * at sizes around block and padding boundaries, and CMd5's error texts. The last test covers
 * StartFileDigest, whose worker thread posts a message to a window and hands over in lParam a CMd5
 * that the receiver then owns. Pattern gives the file bytes for every size.
 */
#include "base/md5.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "support/scratch_folder.h"

namespace orva {
namespace {

// The same bytes as the host's generator whose md5sum gave the digests below.
std::string Pattern(uint64_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    // Byte i is (i * 31 + (i >> 8) * 7) mod 251; for example, i = 1 gives 31 and i = 256 gives
    // 7943 mod 251 = 162. It must stay in step with the host generator, or the fixed digests stop
    // matching.
    for (uint64_t i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((i * 31 + (i >> 8) * 7) % 251);
    return bytes;
}

TEST(Md5Text, Rfc1321Vectors) {
    const struct {
        const char* text;
        const wchar_t* digest;
    } vectors[] = {
        {"", L"d41d8cd98f00b204e9800998ecf8427e"},
        {"a", L"0cc175b9c0f1b6a831c399e269772661"},
        {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", L"d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         L"57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : vectors) EXPECT_EQ(Md5OfText(v.text), v.digest) << v.text;
}

TEST(Md5File, MatchesMd5sumAcrossBlockBoundaries) {
    test::ScratchFolder folder(L"md5");
    // Sizes 55 and 56 sit on either side of the point where the length still fits in the last
    // 64-byte block (55 + 1 + 8 = 64); 63, 64 and 65 cross one block, and the largest file is 100
    // MiB.
    const struct {
        uint64_t size;
        const wchar_t* digest;  // md5sum of the pattern on the host
    } files[] = {
        {0, L"d41d8cd98f00b204e9800998ecf8427e"},     {55, L"6250f93da3ffd08711433c3ee6916881"},
        {56, L"4e541b3628dfbf8b4e1362d3fa547cda"},    {63, L"2614a69def3975c78a7991e64b4ed0d9"},
        {64, L"236b0fb91175705c57b1de690cee3f44"},    {65, L"735cdf2dcd3fc37b450a14effb4012cd"},
        {120, L"0b164d50b21ad1715c25fc158ff0d422"},   {1048579, L"8631bf0b1f0dd1f9646267e0831ad563"},
        {104857600, L"5a4a1ab65c69f21a2610bbb964ec1863"},
    };
    for (const auto& f : files) {
        const std::wstring path = folder.Write(L"f" + std::to_wstring(f.size), Pattern(f.size));
        EXPECT_EQ(Md5OfFile(path), f.digest) << f.size << " bytes";
    }
}

// Each failed call leaves an empty result and its own message in Error, not added to the one
// before.
TEST(Md5File, ErrorsAreRecordedOnce) {
    CMd5 md5;
    EXPECT_FALSE(md5.Md5File(L""));
    EXPECT_EQ(md5.Md5Result(), L"");
    EXPECT_EQ(md5.Error(), L"Have not assign a file !");

    EXPECT_FALSE(md5.Md5File(L"C:\\no\\such\\file.bin"));
    EXPECT_EQ(md5.Md5Result(), L"");
    EXPECT_EQ(md5.Error(), L"Can not open the file [ C:\\no\\such\\file.bin ] !");
}

// The digest of a file is made on a worker thread and handed to the window as a message: the
// window's thread dispatches nothing on the digest's behalf.
TEST(Md5File, DigestOnAWorkerThreadArrivesAsAMessage) {
    test::ScratchFolder folder(L"md5worker");
    const std::wstring path = folder.Write(L"big", Pattern(8u << 20));
    // A message-only window gives this thread a target for the worker's posted message without
    // showing anything.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The missing file must still post a message, with wParam 0.
    for (const auto& [file, whole] : {std::pair<std::wstring, bool>{path, true}, {folder / L"missing", false}}) {
        ASSERT_TRUE(StartFileDigest(window, WM_APP, file));
        MSG msg = {};
        const ULONGLONG deadline = ::GetTickCount64() + 30000;
        while (::GetTickCount64() < deadline && !::PeekMessageW(&msg, window, WM_APP, WM_APP, PM_REMOVE)) ::Sleep(5);
        ASSERT_EQ(msg.message, static_cast<UINT>(WM_APP));
        // lParam carries a heap CMd5 that the receiver must delete; unique_ptr frees it for both
        // the whole and the missing file.
        std::unique_ptr<CMd5> md5(reinterpret_cast<CMd5*>(msg.lParam));
        EXPECT_EQ(msg.wParam != 0, whole);
        if (whole) EXPECT_EQ(md5->Peek(), Md5OfText(Pattern(8u << 20)));
    }
    ::DestroyWindow(window);
}

}  // namespace
}  // namespace orva
