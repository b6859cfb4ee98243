// The digests of a download, computed from the bytes as the transfer engine writes them (after
// the part a resumed file already had), so that the check after the transfer reads nothing.
#pragma once

#include <memory>
#include <string>

#include "net/request_header.h"
#include "base/md5.h"
#include "base/sha256.h"

namespace orva {

class StreamedDigest : public ByteSink {
public:
    // `start`: the MD5 of what the file holds already (open, not finished); a fresh Start()ed
    // object for a new file. With `withSha256` the SHA-256 is computed too (of the new bytes
    // only: it is asked for only with a fresh file).
    explicit StreamedDigest(const CMd5& start, bool withSha256 = false);
    static std::shared_ptr<StreamedDigest> Fresh(bool withSha256 = false);

    // On the transfer's consumer thread, beside its writer.
    void Consume(const void* data, size_t size) override;
    void Restart() override;

    // On the owner's thread, once the transfer has ended. `whole` is set when the transfer that
    // fed this digest wrote the file from start to end through the engine; only then do the
    // digests describe the file.
    bool whole = false;
    std::wstring Md5() const { return md5_.Peek(); }
    std::wstring Sha256();

private:
    CMd5 md5_;
    std::unique_ptr<CSha256> sha256_;
};

}  // namespace orva
