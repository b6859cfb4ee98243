// A small owner of the transfer engine for the tests: it holds an engine and is the client of
// every request it starts, as the flow's transfers are; it records every callback, and looks at
// the target files from its own timer, the way the download step's progress timer does.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/http_request_manager.h"
#include "base/file_utils.h"
#include "support/test_process.h"

namespace orva::test {

// Pumps the thread's messages until `done` is true or `timeoutMs` passes; false on timeout.
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

inline void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

struct FinishedTransfer {
    int id = 0;
    int statusCode = 0;
    int64_t contentLength = 0;
    LONGLONG received = 0;
    BOOL readOk = FALSE;
    TransferResult result;
    std::wstring rawHeaders;
};

class TransferOwner : public TransferClient {
public:
    static constexpr UINT_PTR kTakeTimerId = 3;

    explicit TransferOwner(UINT takeIntervalMs = 100) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &TransferOwner::OwnerProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"orva_test_transfer_owner";
        ::RegisterClassExW(&windowClass);
        owner_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetTimer(owner_, kTakeTimerId, takeIntervalMs, nullptr);
    }
    virtual ~TransferOwner() { ::DestroyWindow(owner_); }

    // Starts a transfer into `path` (created afresh, or opened at its end when resuming).
    int Start(RequestHeader header) {
        if (!header.target.path.empty()) {
            const DWORD disposition = header.rangeStart != 0 ? OPEN_EXISTING : CREATE_ALWAYS;
            header.target.fileHandle = ::CreateFileW(header.target.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                     nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (header.rangeStart != 0) ::SetFilePointer(header.target.fileHandle, 0, nullptr, FILE_END);
        }
        const int id = AddRequest(header);
        watched_.push_back(id);
        return id;
    }

    int AddRequest(const RequestHeader& header) { return engine_.AddRequest(header, *this); }
    FCHttpRequest* FindRequest(int id) const { return engine_.FindRequest(id); }
    void DeleteRequest(int id) { engine_.DeleteRequest(id); }
    size_t runningCount() const { return engine_.runningCount(); }
    size_t finishedCount() const { return engine_.finishedCount(); }

    bool WaitFinished(int id, DWORD timeoutMs) {
        return PumpUntil([&] { return Finished(id) != nullptr; }, timeoutMs);
    }
    const FinishedTransfer* Finished(int id) const {
        for (const auto& f : finished) {
            if (f.id == id) return &f;
        }
        return nullptr;
    }

    std::vector<std::pair<char, int>> events;  // 'H' headers, 'F' finished, 'T' timeout; request id
    std::vector<FinishedTransfer> finished;
    std::vector<int> progress;
    std::vector<int> headerStatus;
    // Sizes of the target files seen on the timer while their transfers ran, and whether any
    // received data was left for the owner to take.
    std::vector<uint64_t> sizesWhileRunning;
    bool dataLeftForOwner = false;

protected:
    void OnTransferHeaders(FCHttpRequest& request) override {
        events.emplace_back('H', request.id);
        headerStatus.push_back(request.response.statusCode);
    }
    void OnTransferFinished(FCHttpRequest& request, const TransferResult& result) override {
        events.emplace_back('F', request.id);
        std::string data;
        request.TakeReceivedData(data);
        if (!data.empty()) dataLeftForOwner = true;
        FinishedTransfer done;
        done.id = request.id;
        done.statusCode = request.response.statusCode;
        done.contentLength = request.response.contentLength;
        done.received = request.received;
        done.readOk = request.readOk;
        done.result = result;
        done.rawHeaders = request.response.rawHeaders;
        CloseTarget(request);
        finished.push_back(done);
    }
    void OnTransferTimeout(FCHttpRequest& request) override {
        events.emplace_back('T', request.id);
        CloseTarget(request);
    }
    void OnFallbackProgress(FCHttpRequest&, int value) override { progress.push_back(value); }

private:
    static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<TransferOwner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == WM_TIMER && wParam == kTakeTimerId) {
            self->OnTakeTimer();
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void OnTakeTimer() {
        for (int id : watched_) {
            if (FCHttpRequest* request = FindRequest(id)) {
                std::string data;
                request->TakeReceivedData(data);
                if (!data.empty()) dataLeftForOwner = true;
                if (!request->header.target.path.empty()) {
                    sizesWhileRunning.push_back(GetFileSize64(request->header.target.path));
                }
            }
        }
    }

    static void CloseTarget(FCHttpRequest& request) { request.CloseFile(); }

    HWND owner_ = nullptr;
    std::vector<int> watched_;
    // Last: its destruction waits for the transfers' threads.
    FCHttpRequestManager engine_;
};

inline std::string ReadWholeFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch folder of the test process under the temporary folder, emptied afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        path_ = PathJoin(TempFolder(), L"orva-net-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(++Counter()));
        N_CreateFolder(path_);
    }
    ~ScratchFolder() {
        WIN32_FIND_DATAW found;
        HANDLE search = ::FindFirstFileW((path_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW(File(found.cFileName).c_str());
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(path_.c_str());
    }
    std::wstring File(const std::wstring& name) const { return PathJoin(path_, name); }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }
    std::wstring path_;
};

}  // namespace orva::test
