// How a caller describes one transfer of the transfer engine, and what it learns of the reply.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orva {

// Sees every byte the engine writes to a target file, in order, on a thread of its own beside the
// writer's, while the same bytes are written. An owner hashes a download with it while it
// arrives; a failed write fails the transfer, whatever the sink saw.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Consume(const void* data, size_t size) = 0;
    // The file starts over from its first byte (a resumed request was answered with the whole
    // file): what the sink knew of the file's existing part no longer counts. Called before the
    // transfer's first Consume.
    virtual void Restart() = 0;
};

// Where a reply goes: a file (written from resumeOffset on) and a sink that sees its bytes. A
// request without a path collects its reply for the owner (FCHttpRequest::TakeReceivedData).
struct DownloadTarget {
    std::wstring path;
    uint64_t resumeOffset = 0;
    // Open handle of `path`, created by the owner and handed over with the request: the
    // transfer takes it when it is made (FCHttpRequest::File) and is its only owner from then on;
    // its own copy of this field is INVALID_HANDLE_VALUE.
    HANDLE fileHandle = nullptr;
    // Told of the bytes written to `fileHandle`; not told of what a fallback writes by `path`.
    std::shared_ptr<ByteSink> sink;
};

// One request, copied into the transfer when it starts.
struct RequestHeader {
    std::string postData;
    int verb = 0;  // 0 GET, 1 or 2 POST, 3 DELETE, anything else GET
    std::wstring url;
    uint64_t rangeStart = 0;  // not 0: "Range: bytes=<rangeStart>-" is sent
    std::wstring agent = L"VALHTTP";
    std::wstring headers;  // extra header lines, each ending in CR LF
    DWORD openFlags = 0x84080000;  // RELOAD | NO_CACHE_WRITE | NO_COOKIES
    DWORD timeoutMs = 0;           // 0: no overall timeout
    std::wstring proxyHost;
    int proxyPort = 80;
    std::wstring proxyUser;
    std::wstring proxyPassword;
    DownloadTarget target;
};

// Filled when the response headers have arrived (or from the fallback's result).
struct ResponseInfo {
    int statusCode = 0;
    int64_t contentLength = 0;  // 0 when the reply names none
    std::wstring lastModified;
    std::wstring server;
    std::wstring rawHeaders;
};

// The verb text of a RequestHeader's verb number.
const wchar_t* VerbText(int verb);

// A request for `url` into `target` with the defaults above: rangeStart from the target's
// resumeOffset and the proxy from DetectProxy when that finds an HTTP proxy.
RequestHeader MakeRequestHeader(const DownloadTarget& target, const std::wstring& url);

// The proxy part of MakeRequestHeader: "host:port" (or "host", port 80) into the header's
// proxyHost and proxyPort when kind is 1 (an HTTP proxy); other kinds leave it empty.
void ApplyDetectedProxy(int kind, const std::string& proxyText, RequestHeader& header);

}  // namespace orva
