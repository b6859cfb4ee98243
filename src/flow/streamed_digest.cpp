/*
 * Feeds each block the transfer writes to an MD5 and, when asked for, a SHA-256. Restart starts
 * the MD5 again and replaces the SHA-256 object with a new one. Sha256 returns the finished hash,
 * or an empty string when none was asked for.
 */
#include "flow/streamed_digest.h"

namespace orva {

StreamedDigest::StreamedDigest(const CMd5& start, bool withSha256)
    : md5_(start), sha256_(withSha256 ? std::make_unique<CSha256>() : nullptr) {}

std::shared_ptr<StreamedDigest> StreamedDigest::Fresh(bool withSha256) {
    CMd5 fresh;
    fresh.Start();
    return std::make_shared<StreamedDigest>(fresh, withSha256);
}

void StreamedDigest::Consume(const void* data, size_t size) {
    md5_.Add(data, size);
    if (sha256_) sha256_->Add(data, size);
}

void StreamedDigest::Restart() {
    md5_.Start();
    if (sha256_) sha256_ = std::make_unique<CSha256>();
}

std::wstring StreamedDigest::Sha256() { return sha256_ ? sha256_->Finish() : std::wstring(); }

}  // namespace orva
