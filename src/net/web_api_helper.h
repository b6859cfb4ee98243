// Synchronous JSON requests to the maker's web service over WinHTTP. Always TLS.
#pragma once

#include <atomic>
#include <string>

namespace orva {

// Where WebAPIHelper connects for a URL: its host, its explicit port or 443, and its path with
// the query. Every request goes over TLS, whatever the URL's scheme says.
struct WebServiceTarget {
    std::wstring host;
    unsigned short port = 443;
    std::wstring path;
};

// Splits `url` with WinHttpCrackUrl; false when it is not a URL.
bool ParseWebServiceUrl(const std::wstring& url, WebServiceTarget& target);

class WebAPIHelper {
public:
    // Sends `body` with `verb` to `url` and waits for the reply. The raw response headers
    // replace `responseHeaders`; the body is appended to `response`. `extraHeaders` empty
    // means "Content-Type: application/json". A 5xx status, or any WinHTTP failure, gives
    // false (logged); a 4xx status is returned as a success with its body.
    static bool Request(const std::wstring& url, const std::string& body, std::wstring& responseHeaders,
                        std::string& response, const std::wstring& verb, const std::wstring& extraHeaders);

    // Status of the calling thread's last call: threads that ask the service at the same time
    // (the settings fetch and the update check) each read their own.
    static thread_local std::atomic<int> lastErrorCode;
    static thread_local std::atomic<int> httpStatusCode;
};

}  // namespace orva
