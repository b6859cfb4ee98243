#include "net/curl_download.h"

#define SECURITY_WIN32
#include <security.h>
#include <schannel.h>
#include <sspi.h>

#include <curl/curl.h>

#include <memory>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/library_function.h"
#include "base/settings.h"
#include "base/unique_handle.h"
#include "net/curl_proxy.h"
#include "net/redirect_target.h"
#include "net/transfer_watch.h"
#include "net/server_certificate.h"
#include "base/text_utils.h"

namespace orva {

namespace {

constexpr int kMaxRedirectAttempts = 10;
constexpr long kRedirectStatus = 302;

// libcurl is initialised once for the process, before the first easy handle.
void EnsureCurlGlobalInit() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)result;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct TransferState {
    HANDLE file = INVALID_HANDLE_VALUE;
    const CurlProgressSink* sink = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
    int lastPosted = -1;
    bool writeFailed = false;
    CURL* easy = nullptr;
    // The time bounds over every perform of the call: one deadline for the final answer.
    TransferWatch* watch = nullptr;
    int64_t received = 0;
    TransferVerdict stopped = TransferVerdict::kWithin;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* context) {
    auto* state = static_cast<TransferState*>(context);
    const size_t bytes = size * count;
    if (state->file == INVALID_HANDLE_VALUE) {
        state->writeFailed = true;
        return 0;
    }
    DWORD written = 0;
    if (!::WriteFile(state->file, data, static_cast<DWORD>(bytes), &written, nullptr) || written != bytes) {
        state->writeFailed = true;
        return 0;
    }
    state->received += static_cast<int64_t>(bytes);
    return bytes;
}

// True when the time bounds are broken; notes the answer's headers as they come (a redirect's
// answer is not the answer).
bool BoundsBroken(TransferState& state) {
    if (state.watch == nullptr) return false;
    const uint64_t now = SteadyMs();
    if (!state.watch->headersIn()) {
        long code = 0;
        curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &code);
        if (code != 0 && !IsFollowedRedirect(static_cast<int>(code))) state.watch->HeadersArrived(now, state.received);
    }
    state.stopped = state.watch->Check(now, state.received);
    return state.stopped != TransferVerdict::kWithin;
}

int ReportProgress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(context);
    if (state->cancelled != nullptr && state->cancelled->load()) return 1;
    if (BoundsBroken(*state)) return 1;
    const int value = FallbackProgressValue(total, now);
    // One post per new value: the owner's queue is not flooded by libcurl's frequent calls.
    if (value >= 0 && value != state->lastPosted && state->sink != nullptr && *state->sink) {
        state->lastPosted = value;
        (*state->sink)(value);
    }
    return 0;
}

std::wstring HostOfUrl(const char* url) {
    std::wstring host;
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return host;
    char* part = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part != nullptr) {
        host = Utf8ToWide(part);
        // An IPv6 literal comes in brackets.
        if (host.size() > 2 && host.front() == L'[' && host.back() == L']') host = host.substr(1, host.size() - 2);
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    return host;
}

// The TLS certificate of the connection curl made through Schannel. Looked up in secur32 when
// needed: a program that imports secur32 starts every security package (TLS included) when it
// starts, which costs each run of the installer that time, fallback or not.
SECURITY_STATUS RemoteCertificate(CtxtHandle* context, PCCERT_CONTEXT* certificate) {
    using QueryFn = SECURITY_STATUS(SEC_ENTRY*)(PCtxtHandle, unsigned long, void*);
    // The library stays loaded for the rest of the run.
    static const QueryFn query = LibraryFunction<QueryFn>(::LoadLibraryW(L"secur32.dll"), "QueryContextAttributesW");
    if (query == nullptr) return SEC_E_INTERNAL_ERROR;
    return query(context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, certificate);
}

struct PeerCheckContext {
    CURL* easy = nullptr;
    TransferState* state = nullptr;
};

// Runs after the connection (and its TLS handshake) is up and before the request goes out:
// the server's certificate must chain to a trusted root of the Windows store and name the host.
// (Schannel checks this itself on Windows; the check here holds wherever it does not.)
int VerifyPeer(void* context, char*, char*, int, int) {
    auto* check = static_cast<PeerCheckContext*>(context);
    char* url = nullptr;
    curl_easy_getinfo(check->easy, CURLINFO_EFFECTIVE_URL, &url);
    if (url == nullptr) return CURL_PREREQFUNC_ABORT;
    if (!StartsWithNoCase(Utf8ToWide(url), L"https://")) return CURL_PREREQFUNC_OK;
    curl_tlssessioninfo* session = nullptr;
    DWORD error = static_cast<DWORD>(SEC_E_INTERNAL_ERROR);
    if (curl_easy_getinfo(check->easy, CURLINFO_TLS_SSL_PTR, &session) == CURLE_OK && session != nullptr &&
        session->backend == CURLSSLBACKEND_SCHANNEL && session->internals != nullptr) {
        PCCERT_CONTEXT certificate = nullptr;
        if (RemoteCertificate(static_cast<CtxtHandle*>(session->internals), &certificate) == SEC_E_OK &&
            certificate != nullptr) {
            error = VerifyServerCertificate(certificate, HostOfUrl(url));
            ::CertFreeCertificateContext(certificate);
        }
    }
    if (error != 0) {
        LogDebug(L"Server certificate refused: %s, error: 0x%08x", Utf8ToWide(url).c_str(), static_cast<unsigned>(error));
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

void RewindFile(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return;
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ::SetEndOfFile(file);
}

}  // namespace

int FallbackProgressValue(int64_t total, int64_t received) {
    if (total == 0) return -1;
    const int percent = static_cast<int>(static_cast<double>(received) * 100.0 / static_cast<double>(total)) % 100;
    if (percent == 0) return -1;
    return percent / 2;
}

int CurlDownload(const std::wstring& url, const std::wstring& path, const CurlProgressSink& sink,
                 const std::atomic<bool>* cancelled) {
    EnsureCurlGlobalInit();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return 0;
    CURL* handle = easy.get();
    const std::string narrowUrl = WideToUtf8(url);

    curl_easy_setopt(handle, CURLOPT_URL, narrowUrl.c_str());
    // Peers are verified against the Windows certificate store, host name included. An unknown
    // revocation state (no reachable revocation list) does not fail the transfer by itself.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));

    const TransferLimits limits = CurrentTransferLimits();
    TransferWatch watch(limits, SteadyMs());
    TransferState state;
    state.sink = &sink;
    state.cancelled = cancelled;
    state.easy = handle;
    state.watch = &watch;
    UniqueFile file(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    state.file = file.get();
    // The downloaded file keeps the rights of its folder: it is not opened up to other users.

    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // libcurl's own following of Location answers is bounded like the engine's.
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(limits.redirectLimit));
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &state);
    PeerCheckContext peerCheck{handle, &state};
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &VerifyPeer);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &peerCheck);

    const std::string proxy = CurlProxyForUrl(CurlProxyText(), narrowUrl);
    if (!proxy.empty()) curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());

    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    // Connection bound; the answer and low-speed bounds are kept by the progress callback. No
    // overall timeout: it would cut an honest download of a large package on a slow line.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));

    long responseCode = 0;
    CURLcode result = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode);

    std::string redirectUrl;
    // A 302 that libcurl did not follow itself (it named no other place) is asked again; a
    // transfer that failed (too many redirects, a broken bound) is not.
    for (int attempt = 1; result == CURLE_OK && responseCode == kRedirectStatus && attempt <= kMaxRedirectAttempts;
         ++attempt) {
        if (cancelled != nullptr && cancelled->load()) break;
        char* effective = nullptr;
        curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective == nullptr) break;
        redirectUrl = effective;
        curl_easy_setopt(handle, CURLOPT_URL, redirectUrl.c_str());
        // Only the last answer's body stays in the file.
        RewindFile(state.file);
        state.writeFailed = false;
        result = curl_easy_perform(handle);
        responseCode = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode);
        LogDebug(L"RedirectTimes:%d, RedirectURL: %s, RedirectResponescode: %d", attempt,
                 Utf8ToWide(redirectUrl).c_str(), static_cast<int>(responseCode));
    }

    if (state.stopped != TransferVerdict::kWithin) {
        LogDebug(L"Transfer stopped, %s: %s", watch.Describe(state.stopped).c_str(), url.c_str());
    } else if (result == CURLE_TOO_MANY_REDIRECTS) {
        LogDebug(L"Transfer stopped, more than %u redirects: %s", static_cast<unsigned>(limits.redirectLimit),
                 url.c_str());
    }
    if (result != CURLE_OK) {
        LogDebug(L"Failed on access: %s, status error:%d, error: %s, res: %d", url.c_str(), static_cast<int>(responseCode),
                 Utf8ToWide(curl_easy_strerror(result)).c_str(), static_cast<int>(result));
        // A transfer libcurl did not complete is never reported with the status of its headers.
        return 0;
    }
    LogDebug(L"Succeed on access: %s", url.c_str());
    return static_cast<int>(responseCode);
}

}  // namespace orva
