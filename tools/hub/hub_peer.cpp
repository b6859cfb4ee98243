/*
 * A hub process that drives the installer's worker over WM_COPYDATA. Run creates a window whose
 * procedure finds the HubPeer through GWLP_USERDATA, then starts the installer with that window's
 * handle. The first "ready" reply binds worker_ and its process. Every reply code is recorded in
 * seen_, and a posted WM_HUB_ADVANCE lets Advance send each script step once its awaited code has
 * arrived. Wait steps pause through a timer. Run pumps messages until the worker process ends or
 * the script's timeout passes, and Print mirrors every line to stdout and the log.
 */
#include "hub_peer.h"

#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "base/unique_handle.h"
#include "base/outside_text.h"

namespace orva::hubtool {

namespace {

constexpr wchar_t kWindowClass[] = L"OrvaHubPeer";
// Posted rather than sent, so Advance runs only after the current message has returned.
constexpr UINT WM_HUB_ADVANCE = WM_APP + 1;  // run the steps whose reply has arrived
constexpr UINT_PTR kWaitTimer = 1;
// A command waits this long for the worker's window procedure.
constexpr UINT kCommandTimeoutMs = 30000;
// Attempts to append a line to the log file while another process reads it.
constexpr int kLogAttempts = 100;
constexpr DWORD kLogRetryMs = 20;

class HubPeer {
public:
    // Only a reference to the script is kept; the script must outlive the peer.
    explicit HubPeer(const HubScript& script) : script_(script) {}

    int Run();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnReply(HWND worker, const COPYDATASTRUCT& data);
    void Advance();
    void Send(const ScriptStep& step);
    bool StartWorker();
    void Print(const std::wstring& line);

    const HubScript& script_;
    HWND window_ = nullptr;
    HWND worker_ = nullptr;
    UniqueHandle workerProcess_;
    // Every reply code received so far; a step's `after` code is looked up here.
    std::set<int> seen_;
    // Index of the next script step to run.
    size_t next_ = 0;
    // True while a wait step's timer is pending.
    bool waiting_ = false;
    bool stalled_ = false;
    // Set on WM_CLOSE; it stops further commands but does not end Run's loop.
    bool closed_ = false;
};

int HubPeer::Run() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassW(&windowClass);
    // `this` goes in as the creation parameter, so WindowProc can bind the window to the peer
    // during WM_NCCREATE.
    window_ = ::CreateWindowExW(0, kWindowClass, L"Orva Hub", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                windowClass.hInstance, this);
    if (window_ == nullptr) {
        Print(L"hub: the window could not be created");
        return kHubFailed;
    }
    if (!StartWorker()) return kHubFailed;

    // The timeout is widened to 64 bits before scaling to milliseconds.
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(script_.timeoutSeconds) * 1000;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) {
            Print(L"hub: the worker did not end within " + std::to_wstring(script_.timeoutSeconds) + L" s");
            return kHubTimedOut;
        }
        const DWORD left = static_cast<DWORD>(deadline - now);
        const HANDLE process = workerProcess_.get();
        // Until the worker's first ready reply there is no process handle, and the call waits only
        // for messages. Each wait lasts at most 500 ms, so the deadline and the worker window are
        // rechecked.
        const DWORD woke = ::MsgWaitForMultipleObjects(process != nullptr ? 1 : 0, &process, FALSE,
                                                       left < 500 ? left : 500, QS_ALLINPUT);
        if (process != nullptr && woke == WAIT_OBJECT_0) {
            DWORD code = 0;
            ::GetExitCodeProcess(process, &code);
            Print(L"worker ended " + std::to_wstring(static_cast<int>(code)));
            // The worker's exit code becomes the hub's own result.
            return static_cast<int>(code);
        }
        // Without a handle of the worker process, its window tells whether it still runs.
        if (process == nullptr && worker_ != nullptr && !::IsWindow(worker_)) {
            Print(L"worker ended");
            return 0;
        }
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool HubPeer::StartWorker() {
    const std::wstring installer =
        script_.installer.empty() ? PathJoin(GetExeFolder(), L"OrvaInstaller.exe") : script_.installer;
    // The hub window handle is passed as a decimal number after /daemon; the worker sends its
    // replies to that window.
    std::wstring commandLine = L"\"" + installer + L"\" /daemon " +
                               std::to_wstring(static_cast<long long>(reinterpret_cast<INT_PTR>(window_)));
    if (!script_.workerArguments.empty()) commandLine += L" " + script_.workerArguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // CreateProcessW may modify the command line, so a writable buffer is passed.
    if (!::CreateProcessW(installer.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
        Print(L"hub: cannot start " + installer + L" (" + std::to_wstring(::GetLastError()) + L")");
        return false;
    }
    // The installer hands over to a copy of itself; the worker's process is learned from its
    // first reply.
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    Print(L"hub: started " + commandLine);
    return true;
}

LRESULT CALLBACK HubPeer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message carrying the creation parameter. Messages before it find no
    // peer and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* peer = static_cast<HubPeer*>(create->lpCreateParams);
        peer->window_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    }
    auto* self = reinterpret_cast<HubPeer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT HubPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COPYDATA:
            if (lParam != 0) OnReply(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            // TRUE tells the sending worker that the data was taken.
            return TRUE;
        case WM_HUB_ADVANCE: Advance(); return 0;
        case WM_TIMER:
            ::KillTimer(window_, kWaitTimer);
            waiting_ = false;
            // The wait step is over, so the remaining steps are retried.
            Advance();
            return 0;
        case WM_CLOSE:
            Print(L"hub: window closed");
            // Set before DestroyWindow so Advance sends nothing more. Nothing posts a quit
            // message, so Run keeps waiting for the worker to end.
            closed_ = true;
            ::DestroyWindow(window_);
            return 0;
        default: return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

void HubPeer::OnReply(HWND worker, const COPYDATASTRUCT& data) {
    // The reply code travels in dwData; the optional payload is JSON text.
    const int code = static_cast<int>(data.dwData);
    std::wstring line = L"reply " + std::to_wstring(code);
    if (data.cbData != 0 && data.lpData != nullptr) {
        const std::string text(static_cast<const char*>(data.lpData), data.cbData);
        const nlohmann::json reply = ParseOutsideJson(text);
        if (reply.is_object()) {
            for (const char* key : {hub::kKeyId, hub::kKeyProgress, hub::kKeyInstallError}) {
                const auto found = reply.find(key);
                if (found == reply.end()) continue;
                // String values are printed as their text; any other JSON value is printed in its
                // serialized form.
                line += L" " + Utf8ToWide(key) + L"=" +
                        (found->is_string() ? Utf8ToWide(found->get<std::string>()) : Utf8ToWide(found->dump()));
            }
        } else {
            // Payloads that are not a JSON object are printed as raw text.
            line += L" payload=" + Utf8ToWide(text);
        }
    }
    Print(line);

    // Only the first ready reply binds the worker; later ready replies from any window do not
    // change it.
    if (code == hub::kReplyReady && worker_ == nullptr) {
        worker_ = worker;
        DWORD processId = 0;
        ::GetWindowThreadProcessId(worker, &processId);
        // SYNCHRONIZE lets Run wait on the handle. If OpenProcess fails, the handle stays empty
        // and Run watches the window instead.
        workerProcess_.reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
        Print(L"worker process " + std::to_wstring(processId) + L" window " +
              std::to_wstring(static_cast<long long>(reinterpret_cast<INT_PTR>(worker))));
    }
    // Codes are recorded in a set, so a step waits for a code having arrived at any time, even
    // before the previous step ran.
    seen_.insert(code);
    // Commands are never sent while a reply is handled: the worker waits for this answer.
    ::PostMessageW(window_, WM_HUB_ADVANCE, 0, 0);
    // closed_ makes the close happen only on the first matching reply.
    if (code == script_.closeOn && !closed_) ::PostMessageW(window_, WM_CLOSE, 0, 0);
    if (code == script_.stallOn && !stalled_) {
        stalled_ = true;
        Print(L"hub: not answering for " + std::to_wstring(script_.stallSeconds) + L" s");
        ::Sleep(script_.stallSeconds * 1000);
        Print(L"hub: answering again");
    }
}

void HubPeer::Advance() {
    while (!waiting_ && !closed_ && worker_ != nullptr && next_ < script_.steps.size()) {
        const ScriptStep& step = script_.steps[next_];
        // Steps run strictly in order: an unmet step blocks all later ones, even those whose code
        // has arrived.
        if (seen_.count(step.after) == 0) return;
        // The step counts as done before it is sent, so a command the worker does not take is
        // never retried.
        ++next_;
        if (step.kind == ScriptStep::Wait) {
            waiting_ = true;
            ::SetTimer(window_, kWaitTimer, static_cast<UINT>(std::wcstoul(step.text.c_str(), nullptr, 10)), nullptr);
            return;
        }
        Send(step);
    }
}

void HubPeer::Send(const ScriptStep& step) {
    const unsigned code = CommandOf(step);
    const std::string payload = WideToUtf8(step.text);
    COPYDATASTRUCT data = {};
    data.dwData = code;
    data.cbData = static_cast<DWORD>(payload.size());
    // An empty payload is sent as a null pointer with zero length.
    data.lpData = payload.empty() ? nullptr : const_cast<char*>(payload.data());
    Print(L"command " + std::to_wstring(code) + (step.text.empty() ? L"" : L" " + step.text));
    DWORD_PTR result = 0;
    // The call blocks until the worker's window procedure returns or 30 s pass; a zero result
    // means the command was not delivered.
    if (::SendMessageTimeoutW(worker_, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&data),
                              SMTO_NORMAL, kCommandTimeoutMs, &result) == 0) {
        Print(L"hub: command " + std::to_wstring(code) + L" not taken (" + std::to_wstring(::GetLastError()) + L")");
    }
}

void HubPeer::Print(const std::wstring& line) {
    const std::string bytes = WideToUtf8(line + L"\r\n");
    DWORD written = 0;
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // Output is written only when the process has a standard output.
    if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    if (script_.logPath.empty()) return;
    // A reader may hold the file for a moment without sharing it for writing: try again then.
    for (int attempt = 0; attempt < kLogAttempts; ++attempt) {
        // The file is opened per line with append-only access, so each line lands at the current
        // end of the file.
        UniqueFile log(::CreateFileW(script_.logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (log) {
            ::WriteFile(log.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            return;
        }
        // Only a sharing violation is retried; any other open failure skips the log for this line.
        if (::GetLastError() != ERROR_SHARING_VIOLATION) return;
        ::Sleep(kLogRetryMs);
    }
}

}  // namespace

int RunHub(const HubScript& script) {
    // The peer lives on this stack frame for the whole run, and the window's stored pointer refers
    // to it.
    HubPeer peer(script);
    return peer.Run();
}

}  // namespace orva::hubtool
