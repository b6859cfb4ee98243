// MD5 digests (RFC 1321) of files and texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace orva {

class CMd5 {
public:
    // Digest of a file, read in large blocks. It dispatches no window messages: a window stays
    // responsive by having the digest made on a worker thread (StartFileDigest).
    bool Md5File(const std::wstring& path);
    // Digest of the bytes of a narrow text.
    bool Md5Text(const std::string& text);

    // A digest built piece by piece: Start, then any number of AddFile and Add calls, in the
    // order of the bytes, then Finish, after which Md5Result gives it. Peek gives the digest
    // of what was added so far and leaves the computation open for more.
    void Start() { Reset(); }
    // Adds the whole content of a file; false (and the error recorded) when it cannot be read.
    bool AddFile(const std::wstring& path);
    void Add(const void* data, size_t size) { Update(static_cast<const uint8_t*>(data), size); }
    std::wstring Peek() const;
    void Finish();

    // 32 lower-case hexadecimal digits, or empty text when the computation failed (which then
    // records "Have something wrong with MD5!" unless another error is there).
    std::wstring Md5Result();
    // The first error of the last computation, empty when there was none.
    const std::wstring& Error() const { return error_; }

private:
    void Reset();
    void Update(const uint8_t* data, size_t size);
    void Transform(const uint8_t block[64]);
    void RecordError(const std::wstring& text);

    uint32_t state_[4] = {};
    uint64_t bitCount_ = 0;
    uint8_t buffer_[64] = {};
    bool failed_ = false;
    std::wstring result_;
    std::wstring error_;
};

// Shorthands: the digest text, or empty text on failure.
std::wstring Md5OfFile(const std::wstring& path);

// Digests the file on a worker thread of its own and posts `message` to the window with a CMd5*
// in lParam (started, the file added, not finished: Peek gives the digest), which the window's
// handler takes over; wParam is 1 when the file was read whole. Nothing is posted, and the
// thread cleans up, when the window is gone. False when no thread could be started.
bool StartFileDigest(HWND window, UINT message, const std::wstring& path);
std::wstring Md5OfText(const std::string& text);

// MD5 texts are compared without regard to letter case: a digest written in upper case in the
// configuration names the same bytes. An empty digest matches nothing.
bool SameMd5(const std::wstring& a, const std::wstring& b);

}  // namespace orva
