// Benchmark program: downloads one URL with the transfer engine into a file, the way the download
// step does it (the engine writes the file as the data arrives; the owner's timer, every 100 ms,
// or every 500 ms for 10,000,000 bytes and more, only reads the progress), and prints
//   engine <seconds from AddRequest to finished> <bytes> <peak working set bytes> <status>
//          <seconds spent hashing>
// With "md5" after the file, the MD5 is computed as the download step does, by a sink over the
// bytes as they are written; the hashing time is measured inside the sink.
// Run by bench/download.sh; not a test.
#include <windows.h>
#include <shellapi.h>
#define PSAPI_VERSION 2
#include <psapi.h>

#include <cstdio>
#include <memory>
#include <string>

#include "net/http_request_manager.h"
#include "package/md5.h"

namespace {

using orva::FCHttpRequest;
using orva::FCHttpRequestManager;

constexpr UINT_PTR kTakeTimer = 3;

// The MD5 of the written bytes, timing itself.
class TimedMd5 : public orva::ByteSink {
public:
    TimedMd5() {
        ::QueryPerformanceFrequency(&frequency_);
        md5_.Start();
    }
    void Consume(const void* data, size_t size) override {
        LARGE_INTEGER begin, end;
        ::QueryPerformanceCounter(&begin);
        md5_.Add(data, size);
        ::QueryPerformanceCounter(&end);
        ticks_ += end.QuadPart - begin.QuadPart;
    }
    void Restart() override { md5_.Start(); }
    double Seconds() const { return static_cast<double>(ticks_) / static_cast<double>(frequency_.QuadPart); }

private:
    orva::CMd5 md5_;
    LARGE_INTEGER frequency_;
    long long ticks_ = 0;
};

class BenchOwner : public orva::TransferClient {
public:
    BenchOwner() {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &BenchOwner::Proc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"orva_download_bench";
        ::RegisterClassExW(&windowClass);
        window_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~BenchOwner() { ::DestroyWindow(window_); }

    orva::FCHttpRequestManager engine;

    int id = 0;
    bool done = false;
    int status = 0;
    long long bytes = 0;

    void OnTransferHeaders(FCHttpRequest& request) override {
        const UINT interval = request.response.contentLength < 10000000 ? 100 : 500;
        ::SetTimer(window_, kTakeTimer, interval, nullptr);
    }
    void OnTransferFinished(FCHttpRequest& request, const orva::TransferResult&) override {
        bytes = request.WriteFailed() ? 0 : static_cast<long long>(request.received);
        status = request.response.statusCode;
        request.CloseFile();
        ::KillTimer(window_, kTakeTimer);
        done = true;
    }
    void OnTransferTimeout(FCHttpRequest&) override {}
    void OnFallbackProgress(FCHttpRequest&, int) override {}

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<BenchOwner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == WM_TIMER && wParam == kTakeTimer) {
            if (FCHttpRequest* request = self->engine.FindRequest(self->id)) self->progress = request->received;
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
    long long progress = 0;
};

}  // namespace

int main() {
    // Wide arguments without a wide entry point (the bench programs are built without -municode).
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argc != 3 && !(argc == 4 && std::wstring(argv[3]) == L"md5")) {
        std::fprintf(stderr, "usage: download_bench <url> <file> [md5]\n");
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);

    BenchOwner owner;
    orva::RequestHeader header;
    header.url = argv[1];
    header.target.path = argv[2];
    header.target.fileHandle = ::CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr);
    auto md5 = std::make_shared<TimedMd5>();
    if (argc == 4) header.target.sink = md5;
    ::QueryPerformanceCounter(&start);
    owner.id = owner.engine.AddRequest(header, owner);
    const DWORD deadline = ::GetTickCount() + 600000;
    MSG message;
    while (!owner.done && ::GetTickCount() < deadline) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    ::QueryPerformanceCounter(&end);

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("engine %.3f %lld %lu %d %.3f\n", seconds, owner.bytes,
                static_cast<unsigned long>(memory.PeakWorkingSetSize), owner.status, md5->Seconds());
    return owner.done && owner.status == 200 ? 0 : 1;
}
