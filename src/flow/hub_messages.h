// The hub channel's texts, apart from the window that sends and receives them: the command
// payload as the worker reads it, the settings of command 1, the reply's JSON, the rule for a
// command that produced nothing to do, and the download percentage the progress reply carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/action.h"
#include "flow/hub_protocol.h"

namespace orva {

// The payload of a command: the UTF-8 bytes up to the first NUL (or all of them), as UTF-16.
// Nothing when the bytes are not valid UTF-8, which the commands treat as an empty payload.
std::optional<std::wstring> DecodeHubPayload(const void* data, std::size_t size);

// What command 1 sets: "installfolder" when it is a text that is not empty, "launchfile" when it
// is a text (even an empty one). A payload that is not a JSON object, or a value holding a
// control character, sets nothing.
struct HubSettings {
    std::optional<std::wstring> installFolder;
    std::optional<std::wstring> launchFile;
};
HubSettings ParseHubSettings(const std::wstring& payload);

// The reply's UTF-8 JSON text: {"id":...} with "installError" when the code is not the progress
// reply and `value` is not 0, and "progress" (= `value`) for the progress reply; compact, keys in
// that order. Empty for an empty id: such replies carry no payload.
std::string HubReplyText(hub::Reply code, const std::wstring& id, int value);

// True when a command's actions give the worker nothing to do: none at all, or only the
// configuration error or error page that a description with a missing key gives.
bool NothingToDo(const ActionList& actions);

// Percent of a package download, 0 to 100: bytes at hand (resumed offset plus received) of the
// whole (offset plus the answer's length). 0 while the length is unknown.
int DownloadPercent(std::int64_t resumeOffset, std::int64_t received, std::int64_t contentLength);

}  // namespace orva
