// The fallback transfer: a plain GET with libcurl straight into a file, used by the transfer
// engine when WinINet cannot send a request.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace orva {

// Receives the progress value (percent / 2) to post to the engine's window.
using CurlProgressSink = std::function<void(int value)>;

// Downloads `url` into `path` (created afresh) and returns the HTTP response code of the last
// attempt; 0 when no response arrived or the transfer did not complete (cut, timeout, write
// error, certificate refused). A 302 answer is asked again at its effective URL, at most 10
// more times. TLS peers are verified against the Windows certificate store, with the host name.
// `cancelled`, when given, ends the transfer as soon as it becomes true.
int CurlDownload(const std::wstring& url, const std::wstring& path, const CurlProgressSink& sink,
                 const std::atomic<bool>* cancelled = nullptr);

// The value the progress sink gets for these byte counts, or -1 when nothing is posted: with a
// known total, p = received * 100 / total (truncated), taken modulo 100; p / 2 when p is not 0.
int FallbackProgressValue(int64_t total, int64_t received);

}  // namespace orva
