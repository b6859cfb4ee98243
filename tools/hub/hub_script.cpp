/*
 * Turns the hub's argument list into a HubScript. It walks the arguments once: commands become
 * ScriptSteps in order, and options fill the script's fields. A pending /after code is attached to
 * the next step and then reset to the ready code. Payloads starting with "@" are loaded from UTF-8
 * files, and a Finish step is appended unless one was named. CommandOf maps each step kind to its
 * protocol command code.
 */
#include "hub_script.h"

#include <cwchar>

#include "base/file_utils.h"
#include "base/text_utils.h"

namespace orva::hubtool {

namespace {

// "@path" reads the file; any other text is the payload itself.
bool ResolvePayload(const std::wstring& value, std::wstring& text, std::wstring& problem) {
    // Only a leading "@" marks a file; an empty value is an empty payload.
    if (value.empty() || value[0] != L'@') {
        text = value;
        return true;
    }
    std::string bytes;
    if (!ReadFileBytes(value.substr(1), bytes)) {
        problem = L"cannot read " + value.substr(1);
        return false;
    }
    // The file bytes are taken as UTF-8.
    text = Utf8ToWide(bytes);
    return true;
}

bool ReadNumber(const std::wstring& value, unsigned& number) {
    wchar_t* end = nullptr;
    const unsigned long parsed = std::wcstoul(value.c_str(), &end, 10);
    // The whole string must be digits: "12ms" fails because the parse stops at "m".
    if (value.empty() || end == nullptr || *end != L'\0') return false;
    number = static_cast<unsigned>(parsed);
    return true;
}

}  // namespace

bool ParseHubScript(const std::vector<std::wstring>& args, HubScript& script, std::wstring& problem) {
    // The reply code the next step will wait for; it is reset to ready after each step.
    int after = hub::kReplyReady;
    bool finished = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Commands and options are matched case-insensitively; values keep their case.
        const std::wstring word = LowerAscii(args[i]);
        const bool hasValue = i + 1 < args.size();
        // Each call consumes the next argument by advancing i.
        auto value = [&]() -> const std::wstring& { return args[++i]; };
        unsigned number = 0;
        // finish takes no value, so it is handled before the value check.
        if (word == L"finish") {
            script.steps.push_back({ScriptStep::Finish, std::wstring(), after});
            finished = true;
            after = hub::kReplyReady;
            continue;
        }
        if (!hasValue) {
            problem = args[i] + L" needs a value";
            return false;
        }
        if (word == L"settings" || word == L"install" || word == L"uninstall") {
            ScriptStep step;
            step.kind = word == L"settings" ? ScriptStep::Settings
                        : word == L"install" ? ScriptStep::Install
                                             : ScriptStep::Uninstall;
            if (!ResolvePayload(value(), step.text, problem)) return false;
            step.after = after;
            script.steps.push_back(step);
            after = hub::kReplyReady;
        } else if (word == L"wait") {
            if (!ReadNumber(value(), number)) {
                problem = L"wait needs milliseconds";
                return false;
            }
            script.steps.push_back({ScriptStep::Wait, std::to_wstring(number), after});
            after = hub::kReplyReady;
        } else if (word == L"/installer") {
            script.installer = value();
        } else if (word == L"/args") {
            script.workerArguments = value();
        } else if (word == L"/log") {
            script.logPath = value();
        } else if (word == L"/after" || word == L"/close" || word == L"/timeout") {
            if (!ReadNumber(value(), number)) {
                // args[i - 1] is the option as typed, since value() has already advanced i.
                problem = args[i - 1] + L" needs a number";
                return false;
            }
            if (word == L"/after") after = static_cast<int>(number);
            if (word == L"/close") script.closeOn = static_cast<int>(number);
            if (word == L"/timeout") script.timeoutSeconds = number;
        } else if (word == L"/stall") {
            unsigned seconds = 0;
            // Both the code and the seconds must follow; the bound check comes before either value
            // is consumed.
            if (i + 2 >= args.size() || !ReadNumber(value(), number) || !ReadNumber(value(), seconds)) {
                problem = L"/stall needs a reply code and seconds";
                return false;
            }
            script.stallOn = static_cast<int>(number);
            script.stallSeconds = seconds;
        } else {
            problem = L"unknown argument " + args[i];
            return false;
        }
    }
    // The appended finish inherits any /after given after the last command.
    if (!finished) script.steps.push_back({ScriptStep::Finish, std::wstring(), after});
    return true;
}

unsigned CommandOf(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Settings: return hub::kCommandSettings;
        case ScriptStep::Install: return hub::kCommandInstall;
        case ScriptStep::Uninstall: return hub::kCommandUninstall;
        case ScriptStep::Finish: return hub::kCommandFinish;
        case ScriptStep::Wait: return 0;
    }
    // Reached only for a kind value outside the enum.
    return 0;
}

}  // namespace orva::hubtool
