/*
 * Turns the hub channel's raw bytes and JSON into values the worker uses, and back again. Command
 * payloads become UTF-16 text, settings text becomes a HubSettings that holds only members free of
 * control characters, and a reply code with an id and a number becomes the compact JSON the hub
 * reads. NothingToDo and DownloadPercent are pure helpers for the command handler and the progress
 * reply, and no function here keeps state between calls.
 */
#include "flow/hub_messages.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "base/outside_text.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// A text member of the settings, when it is a text without control characters.
std::optional<std::wstring> SettingsText(const nlohmann::json& settings, const char* key) {
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_string()) return std::nullopt;
    std::wstring text = Utf8ToWide(found->get<std::string>());
    // A value with a control character is dropped whole, not trimmed, so that field counts as
    // absent.
    if (HasControlCharacter(text)) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::wstring> DecodeHubPayload(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) return std::wstring();
    const char* bytes = static_cast<const char*>(data);
    // Only the bytes before the first NUL count: a 7-byte payload "abc\0xyz" decodes to 3
    // characters.
    const std::size_t length = std::find(bytes, bytes + size, '\0') - bytes;
    if (length == 0) return std::wstring();
    // MultiByteToWideChar takes an int count, so a longer run of bytes is refused instead of being
    // truncated.
    if (length > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    const int count = static_cast<int>(length);
    const int wide = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, count, nullptr, 0);
    // With MB_ERR_INVALID_CHARS, any invalid UTF-8 sequence makes the sizing call return 0, which
    // becomes nullopt.
    if (wide <= 0) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, count, &text[0], wide);
    return text;
}

HubSettings ParseHubSettings(const std::wstring& payload) {
    HubSettings settings;
    const nlohmann::json document = ParseOutsideJson(WideToUtf8(payload));
    // A document that is not an object, or one that JsonHoldsNul flags, leaves both fields unset.
    if (!document.is_object() || JsonHoldsNul(document)) return settings;
    settings.installFolder = SettingsText(document, hub::kKeyInstallFolder);
    // An empty folder counts as absent, while an empty launch file is kept and still overwrites
    // the current one.
    if (settings.installFolder && settings.installFolder->empty()) settings.installFolder.reset();
    settings.launchFile = SettingsText(document, hub::kKeyLaunchFile);
    return settings;
}

std::string HubReplyText(hub::Reply code, const std::wstring& id, int value) {
    if (id.empty()) return std::string();
    // nlohmann's object keeps its keys sorted, which is the order the hub expects:
    // "id", "installError", "progress".
    nlohmann::json reply = nlohmann::json::object();
    reply[hub::kKeyId] = WideToUtf8(id);
    if (code == hub::kReplyDownloadProgress) {
        reply[hub::kKeyProgress] = value;
    } else if (value != 0) {
        reply[hub::kKeyInstallError] = value;
    }
    // The replace handler substitutes invalid UTF-8 in the id instead of letting dump throw.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool NothingToDo(const ActionList& actions) {
    // all_of is true on an empty range, so a command that produced no actions at all also counts
    // as nothing to do.
    return std::all_of(actions.begin(), actions.end(), [](const Action& action) {
        return action.type == kActionConfigurationError || action.type == kActionErrorPage;
    });
}

int DownloadPercent(std::int64_t resumeOffset, std::int64_t received, std::int64_t contentLength) {
    if (contentLength <= 0) return 0;
    const std::int64_t whole = resumeOffset + contentLength;
    // Example: after resuming at 400 bytes with 100 of a 600-byte answer received, the result is
    // (400+100)*100/1000 = 50.
    const std::int64_t percent = (resumeOffset + received) * 100 / whole;
    // The clamp keeps a received count larger than the announced length from reporting more than
    // 100.
    return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace orva
