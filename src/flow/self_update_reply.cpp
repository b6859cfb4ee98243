/*
 * Parses the update service's JSON reply and picks the element, if any, that offers this installer
 * a newer program. ReadUpdateCheckReply first tells a reply that is no object (no update) from one
 * with a non-zero numeric code (failure). It then walks the result array in order. An element must
 * name appid "0" and be forced or have a minversion at or above the own version. It must also give
 * a version, an address and a digest that pass their checks. TextMember and IsForced read members
 * whatever their JSON types. The first element that passes fills the offer; otherwise the offer is
 * left untouched.
 */
#include "flow/self_update_reply.h"

#include <nlohmann/json.hpp>

#include "base/installer_log.h"
#include "base/outside_text.h"
#include "base/text_utils.h"
#include "base/version_utils.h"
#include "net/service_endpoints.h"

namespace orva {

namespace {

// The text of a string member; empty when it is missing, not a string, or holds a control
// character (which a Win32 call or the log would see differently).
std::wstring TextMember(const nlohmann::json& element, const char* key) {
    const auto it = element.find(key);
    if (it == element.end() || !it->is_string()) return std::wstring();
    const std::wstring text = Utf8ToWide(it->get_ref<const std::string&>());
    return HasControlCharacter(text) ? std::wstring() : text;
}

bool IsForced(const nlohmann::json& element) {
    const auto it = element.find("isForce");
    if (it == element.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // Floats are tested before the general number case so that a fraction counts: 0.5 is forced
    // here, while reading it as an integer would give 0.
    if (it->is_number_float()) return it->get<double>() != 0.0;
    if (it->is_number()) return it->get<long long>() != 0;
    // A string such as "true" does not force an update.
    return false;
}

}  // namespace

UpdateCheckOutcome ReadUpdateCheckReply(const std::string& body, const std::wstring& ownVersion,
                                        const std::wstring& origin, SelfUpdateOffer& offer) {
    const nlohmann::json reply = ParseOutsideJson(body);
    // An unreadable body means no update, not a failure, so the window gets the done message and
    // no retry dialog.
    if (reply.is_discarded() || !reply.is_object()) return UpdateCheckOutcome::NoUpdate;

    const auto code = reply.find("code");
    // A missing or non-numeric code passes, and 0 and 0.0 both count as success.
    if (code != reply.end() && code->is_number() &&
        (code->is_number_float() ? code->get<double>() != 0.0 : code->get<long long>() != 0)) {
        LogDebug(L"Request update check, the code is not 0,  response: %s", Utf8ToWide(body).c_str());
        return UpdateCheckOutcome::Failed;
    }

    const auto result = reply.find("result");
    if (result == reply.end() || !result->is_array()) return UpdateCheckOutcome::NoUpdate;
    for (const nlohmann::json& element : *result) {
        if (!element.is_object()) continue;
        const auto appid = element.find("appid");
        // Only the text "0" matches; a numeric 0 is skipped.
        if (appid == element.end() || !appid->is_string() || appid->get_ref<const std::string&>() != "0") continue;

        if (IsForced(element)) {
            LogDebug(L"Update Check Done, It is force update, update it.");
        } else {
            const auto minimum = element.find("minversion");
            if (minimum != element.end() && minimum->is_string() &&
                CompareDottedVersions(Utf8ToWide(minimum->get_ref<const std::string&>()), ownVersion) >= 0) {
                LogDebug(L"Update Check Done, the current version is lower than minversion, update it.");
            } else {
                LogDebug(L"Update Check Done, no need to update it.");
                continue;
            }
        }

        SelfUpdateOffer candidate;
        candidate.version = TextMember(element, "version");
        candidate.url = TextMember(element, "url");
        candidate.md5 = LowerAscii(TextMember(element, "md5"));
        candidate.sha256 = LowerAscii(TextMember(element, "sha256"));
        // An offered version equal to the own one is accepted; only a lower one is skipped.
        if (candidate.version.empty() || CompareDottedVersions(candidate.version, ownVersion) < 0 ||
            candidate.url.empty()) {
            continue;
        }
        if (!candidate.HasDigest()) {
            LogError(L"Update refused, the reply gives no digest for %s", candidate.url.c_str());
            continue;
        }
        if (!IsTrustedVersionServer(candidate.url, origin)) {
            LogError(L"Update refused, its archive is not an https address on the service host: %s",
                     candidate.url.c_str());
            continue;
        }
        // Elements after the first accepted one are never examined.
        offer = candidate;
        return UpdateCheckOutcome::Update;
    }
    return UpdateCheckOutcome::NoUpdate;
}

}  // namespace orva
