/*
 * Computes MD5 digests (RFC 1321) of files and byte strings as lowercase hex. CMd5 keeps the four
 * chaining words, a count of the bits added and a 64-byte buffer for a partial block. Update feeds
 * whole blocks to Transform and buffers the rest; Finish pads, appends the length and formats
 * result_; Md5Result hands that out only when no error was recorded. Md5File and Md5Text reset
 * first, while AddFile only adds. StartFileDigest hashes a file on its own thread and posts the
 * CMd5 to a window.
 */
#include "base/md5.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/file_utils.h"
#include "base/number_text.h"
#include "base/text_utils.h"
#include "base/unique_handle.h"

namespace orva {

namespace {

// Files are read in 1 MiB pieces, into a buffer allocated on each AddFile call.
constexpr size_t kReadBlock = 1 << 20;
// Only the first 48 characters of the first error are kept.
constexpr size_t kMaxError = 48;

// Callers pass shifts from 4 to 23, so neither shift reaches 32.
inline uint32_t Rotate(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// Reads the word little-endian from single bytes, as MD5 requires, whatever the host byte order.
inline uint32_t LoadLe(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// Sets the RFC 1321 starting values and also clears the error state, so a reused object starts
// fresh.
void CMd5::Reset() {
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
    bitCount_ = 0;
    failed_ = false;
    result_.clear();
    error_.clear();
}

// Every call marks failure, but later messages never replace the first one.
void CMd5::RecordError(const std::wstring& text) {
    failed_ = true;
    if (error_.empty()) error_ = text.substr(0, kMaxError);
}

// The four rounds of RFC 1321, unrolled by the compiler from these macros. Each step waits for
// the b of the step before it; the word and the constant are added to a before that (and H
// takes c ^ d first), so that little more than the round function of b stays on that chain. G's
// two halves never have a bit in common, so they may be added instead of or-ed: the half without
// b is added ahead as well.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += (x) + (t);                      \
    a += f(b, c, d);                     \
    a = Rotate(a, s) + b;
#define MD5_STEP_G(a, b, c, d, x, t, s) \
    a += (x) + (t) + ((c) & ~(d));       \
    a += (b) & (d);                      \
    a = Rotate(a, s) + b;
// Picks bits of y where x is set and bits of z elsewhere, with one operation fewer than (x & y) |
// (~x & z).
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ ((y) ^ (z)))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// Processes one 64-byte block into state_; the words are read byte by byte, so the block need not
// be aligned.
void CMd5::Transform(const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLe(block + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22)

    MD5_STEP_G(a, b, c, d, x[1], 0xf61e2562, 5)
    MD5_STEP_G(d, a, b, c, x[6], 0xc040b340, 9)
    MD5_STEP_G(c, d, a, b, x[11], 0x265e5a51, 14)
    MD5_STEP_G(b, c, d, a, x[0], 0xe9b6c7aa, 20)
    MD5_STEP_G(a, b, c, d, x[5], 0xd62f105d, 5)
    MD5_STEP_G(d, a, b, c, x[10], 0x02441453, 9)
    MD5_STEP_G(c, d, a, b, x[15], 0xd8a1e681, 14)
    MD5_STEP_G(b, c, d, a, x[4], 0xe7d3fbc8, 20)
    MD5_STEP_G(a, b, c, d, x[9], 0x21e1cde6, 5)
    MD5_STEP_G(d, a, b, c, x[14], 0xc33707d6, 9)
    MD5_STEP_G(c, d, a, b, x[3], 0xf4d50d87, 14)
    MD5_STEP_G(b, c, d, a, x[8], 0x455a14ed, 20)
    MD5_STEP_G(a, b, c, d, x[13], 0xa9e3e905, 5)
    MD5_STEP_G(d, a, b, c, x[2], 0xfcefa3f8, 9)
    MD5_STEP_G(c, d, a, b, x[7], 0x676f02d9, 14)
    MD5_STEP_G(b, c, d, a, x[12], 0x8d2a4c8a, 20)

    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)

    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)

    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

#undef MD5_STEP
#undef MD5_STEP_G
#undef MD5_F
#undef MD5_H
#undef MD5_I

void CMd5::Update(const uint8_t* data, size_t size) {
    // The number of bytes waiting in buffer_ follows from the total count. For example, with 60
    // buffered and 10 added, 4 complete the buffer, it is transformed, and the last 6 are kept.
    size_t used = static_cast<size_t>((bitCount_ / 8) % 64);
    bitCount_ += static_cast<uint64_t>(size) * 8;
    if (used != 0) {
        const size_t take = std::min(size, 64 - used);
        std::memcpy(buffer_ + used, data, take);
        data += take;
        size -= take;
        if (used + take < 64) return;
        Transform(buffer_);
    }
    // Whole blocks are transformed straight from the caller's data without copying.
    for (; size >= 64; data += 64, size -= 64) Transform(data);
    std::memcpy(buffer_, data, size);
}

void CMd5::Finish() {
    // The count is saved before padding, because the Update calls below raise bitCount_.
    const uint64_t bits = bitCount_;
    uint8_t padding[72] = {0x80};
    const size_t used = static_cast<size_t>((bits / 8) % 64);
    // Padding ends 8 bytes short of a block boundary. With 55 bytes used, the single byte 0x80
    // brings it to 56; with 60 used, 60 bytes reach 120 and the length closes a second block. At
    // most 64 bytes are needed, within the 72 available.
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    Update(padding, padLength);
    uint8_t length[8];
    // The bit count goes in little-endian, after which the buffer is empty.
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
    Update(length, 8);

    result_.clear();
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = state_[i];
        // Each word is byte-swapped, so the hex text shows its bytes in the order they appear in
        // the digest.
        const uint32_t swapped = (w >> 24) | ((w >> 8) & 0xFF00) | ((w << 8) & 0xFF0000) | (w << 24);
        result_ += LowerHexText(swapped, 8);
    }
}

bool CMd5::Md5File(const std::wstring& path) {
    Reset();
    // Finish runs only after a complete read, so on failure result_ stays empty and Md5Result
    // reports the error.
    if (!AddFile(path)) return false;
    Finish();
    return true;
}

// Adds to the running digest without resetting it; the first failure is recorded and ends the
// read.
bool CMd5::AddFile(const std::wstring& path) {
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kReadBlock]);
    if (!block) {
        RecordError(L"The Memory is not enough !");
        return false;
    }
    if (path.empty()) {
        RecordError(L"Have not assign a file !");
        return false;
    }
    // Write sharing lets this read a file that another program still holds open for writing.
    UniqueFile file(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        RecordError(L"Can not open the file [ " + path + L" ] !");
        return false;
    }
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), block.get(), static_cast<DWORD>(kReadBlock), &read, nullptr)) {
            RecordError(L"Have something wrong with MD5!");
            return false;
        }
        if (read == 0) break;
        Update(block.get(), read);
    }
    return true;
}

// Finishes a copy, so the digest so far is returned while this object can still take more data.
std::wstring CMd5::Peek() const {
    CMd5 copy(*this);
    copy.Finish();
    return copy.Md5Result();
}

bool CMd5::Md5Text(const std::string& text) {
    Reset();
    Update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    Finish();
    return true;
}

// Empty both after a failure and before any Finish, and the error is recorded in either case.
std::wstring CMd5::Md5Result() {
    if (failed_ || result_.empty()) {
        RecordError(L"Have something wrong with MD5!");
        return std::wstring();
    }
    return result_;
}

// An empty first value never matches, and letter case is ignored.
bool SameMd5(const std::wstring& a, const std::wstring& b) { return !a.empty() && LowerAscii(a) == LowerAscii(b); }

std::wstring Md5OfFile(const std::wstring& path) {
    CMd5 md5;
    md5.Md5File(path);
    return md5.Md5Result();
}

std::wstring Md5OfText(const std::string& text) {
    CMd5 md5;
    md5.Md5Text(text);
    return md5.Md5Result();
}

namespace {

struct FileDigestJob {
    HWND window;
    UINT message;
    std::wstring path;
};

DWORD WINAPI FileDigestThread(LPVOID parameter) {
    // StartFileDigest hands the job over, and it is freed when the thread ends.
    std::unique_ptr<FileDigestJob> job(static_cast<FileDigestJob*>(parameter));
    std::unique_ptr<CMd5> md5(new (std::nothrow) CMd5);
    if (!md5) return 1;
    md5->Start();
    const bool whole = md5->AddFile(job->path);
    // wParam is 1 when the whole file was read. lParam carries the CMd5, whose ownership goes with
    // the message, so it is freed here only when posting fails.
    if (::PostMessageW(job->window, job->message, whole ? 1 : 0, reinterpret_cast<LPARAM>(md5.get()))) md5.release();
    return 0;
}

}  // namespace

bool StartFileDigest(HWND window, UINT message, const std::wstring& path) {
    std::unique_ptr<FileDigestJob> job(new (std::nothrow) FileDigestJob{window, message, path});
    if (!job) return false;
    // The handle is closed on return while the thread keeps running.
    UniqueHandle thread(::CreateThread(nullptr, 0, FileDigestThread, job.get(), 0, nullptr));
    // On failure the job is still owned here and is freed on return.
    if (!thread) return false;
    job.release();  // the thread owns it now
    return true;
}

}  // namespace orva
