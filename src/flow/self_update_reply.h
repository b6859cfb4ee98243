// The reply of the update check ("/api/update/check") and what it offers this installer.
#pragma once

#include <string>

namespace orva {

// A newer installer that the service says must be used: the zip archive's address, the version
// of the "OrvaInstaller.exe" inside it, and the archive's digests when the reply gives them
// (empty otherwise).
struct SelfUpdateOffer {
    std::wstring url;
    std::wstring version;
    std::wstring md5;
    std::wstring sha256;

    bool HasDigest() const { return !md5.empty() || !sha256.empty(); }
};

enum class UpdateCheckOutcome {
    NoUpdate,  // not a JSON object, or no element concerns this installer and asks for an update
    Failed,    // "code" is a number other than 0
    Update,    // `offer` is filled
};

// Reads the reply body for an installer of `ownVersion`, logging each element's decision. The
// elements of "result" are examined in order; the first with "appid" "0" that is forced
// ("isForce" true or a number other than 0) or whose "minversion" is not below the own version,
// and that names a non-empty "url" and a "version" not below the own version, is the offer.
// Texts holding a NUL or a control character do not count as present.
// The offered program is started elevated: an element is refused (logged, and the next one
// examined) unless it gives a digest to verify the archive against and its "url" is an https
// address on the host and port of the service `origin`, like the version server itself.
UpdateCheckOutcome ReadUpdateCheckReply(const std::string& body, const std::wstring& ownVersion,
                                        const std::wstring& origin, SelfUpdateOffer& offer);

}  // namespace orva
