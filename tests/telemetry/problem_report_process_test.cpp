// Whole interactive runs whose package fails to unpack: the error page's "Send report" opens the
// report form, which is filled and sent by messages; the local service records the ticket with
// its multipart parts and the zip attachment's entries (tools/test_service), and the report
// result page says how it went. The ticket address comes from the administrator's value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/settings.h"
#include "flow/start_fixtures.h"
#include "support/window_capture.h"
#include "support/window_driver.h"
#include "telemetry/installer_run_fixture.h"

namespace orva {
namespace {

using test::kMainWindowTitle;
using test::kRunWaitMs;

// Exact texts the main text control must show once sending finishes. WaitForResult compares them
// as UTF-8, so a change in the product's wording fails these tests.
constexpr char kReportSentText[] = "Thanks, your report has been sent.";
constexpr char kReportFailedText[] = "Failed to send feedback for now. Please try again later.";

std::string Text(HWND window, int id) { return WideToUtf8(test::WindowText(::GetDlgItem(window, id))); }

bool Enabled(HWND window, int id) { return ::IsWindowEnabled(::GetDlgItem(window, id)) != FALSE; }

template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = kRunWaitMs) {
    // The 64-bit tick count does not wrap the way the 32-bit one does after about 49 days, so the
    // deadline sum stays ordered.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(50);
    }
    return true;
}

// SendMessageTimeoutW gives up after 5 seconds, or at once if the installer's thread is hung, so a
// stuck window fails the test rather than blocking it. The text is used only during this
// synchronous call.
void SetField(HWND form, int id, const std::wstring& text) {
    ::SendMessageTimeoutW(::GetDlgItem(form, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                          SMTO_ABORTIFHUNG, 5000, nullptr);
}

struct FormFields {
    std::wstring name, email, subject, message;
};

// Each setting replaces the field's text, and empty strings clear it. Filling a FormFields
// therefore fully resets the form, which the state loop below relies on.
void Fill(HWND form, const FormFields& fields) {
    SetField(form, IDC_REPORT_NAME, fields.name);
    SetField(form, IDC_REPORT_EMAIL, fields.email);
    SetField(form, IDC_REPORT_SUBJECT, fields.subject);
    SetField(form, IDC_REPORT_MESSAGE, fields.message);
}

// The message holds tag characters, an ampersand, quotes and a CR LF pair, so the ticket's
// description shows how each is escaped.
const FormFields kFilledForm = {L"Jane Doe", L"jane.doe-1_x@example.com", L"Setup stopped",
                                L"It stopped <b>here</b>\r\nand & \"that\" was all"};

// One failing run, up to its error page, with the ticket service pointed at the local service.
class ProblemReport : public ::testing::Test {
protected:
    // Drops what the service recorded on both paths so each test counts only its own requests. It
    // then points the machine's ticket-origin value, the one ticketOrigin_ holds, at the service's
    // HTTPS root.
    void SetUp() override {
        ORVA_REQUIRE_TEST_SERVICE();
        service_.Reset("/api/v2/tickets");
        service_.Reset("/api/stat");
        ticketOrigin_.SetText(kTicketOriginValue, service_.HttpsUrl(""));
    }

    // Starts the run and waits for its error page; the install failure's retry question is
    // answered with Cancel.
    HWND StartToErrorPage(const std::wstring& id) {
        test::ClearWorkFolder(id);
        process_ = test::TestProcess::Start(suite_.exe(), suite_.Arguments(id));
        // The retry question is a standard dialog (#32770) owned by this process. A nullptr from
        // any wait lets the caller fail with the newest log.
        HWND question = test::WaitForWindow({process_.id(), L"Orva Installer", L"#32770", true}, kRunWaitMs);
        if (question == nullptr) return nullptr;
        test::ClickButton(question, IDCANCEL);
        HWND window = test::WaitForWindow({process_.id(), kMainWindowTitle, L"", true}, kRunWaitMs);
        if (window == nullptr) return nullptr;
        // The error page counts as reached when the main button reads "Send report" and is
        // enabled.
        const bool errorPage = WaitUntil([&] {
            return Text(window, IDC_INSTALL_BUTTON) == "Send report" && Enabled(window, IDC_INSTALL_BUTTON);
        });
        return errorPage ? window : nullptr;
    }

    // Presses "Send report" (posted: the form runs modally inside the handler) and waits for it.
    HWND OpenForm(HWND window) {
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_INSTALL_BUTTON, BN_CLICKED), 0);
        // The post returns at once, so this wait is what lines the test up with the modal form.
        return test::WaitForWindow({process_.id(), L"Error Report", L"#32770", true}, kRunWaitMs);
    }

    // Sending counts as finished only when the text matches and the main button has become an
    // enabled "Close".
    bool WaitForResult(HWND window, const char* text) {
        return WaitUntil([&] {
            return Text(window, IDC_MAIN_TEXT) == text && Text(window, IDC_INSTALL_BUTTON) == "Close" &&
                   Enabled(window, IDC_INSTALL_BUTTON);
        });
    }

    // Shared local service; tests read the requests it recorded as JSON arrays per path.
    test::TestService& service_ = test::TestService::Get();
    // Covers the ticket-origin value under kSettingsKey that SetUp overwrites.
    test::SavedMachineValues ticketOrigin_{kSettingsKey, {kTicketOriginValue}};
    test::AccountServer accountServer_{service_.HttpsUrl("")};
    // Its package fails to unpack, so each run reaches the retry question and then the error page.
    test::LocalSuite suite_{test::LocalSuite::Package::FailsToUnpack};
    // Each test waits on this process's exit code.
    test::TestProcess process_;
};

// Collects the text of every part with the given name, in body order. Parts without "text", such
// as the attachment, are skipped, repeated names like tags[] all appear, and an unknown name gives
// an empty vector.
std::vector<std::string> Values(const nlohmann::json& parts, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& part : parts) {
        if (part["name"] == name && part.contains("text")) values.push_back(part["text"].get<std::string>());
    }
    return values;
}

// Send is enabled only for a complete form with a valid e-mail; the ticket carries the form, the
// fixed fields, the tags (install id and failure texts) and the zipped installer log under its
// bare name; 201 gives the thanks text, and its Close button ends the run, whose outcome report
// says it failed.
TEST_F(ProblemReport, TheSentFormBecomesOneTicketWithTheZippedLogAndTheThanksPage) {
    const std::wstring id = L"ptproblemreport";
    HWND window = StartToErrorPage(id);
    ASSERT_NE(window, nullptr) << WideToUtf8(test::NewestLogText(id));
    HWND form = OpenForm(window);
    ASSERT_NE(form, nullptr);

    // Each state is typed over the previous one: a domain without a dot, an upper-case domain, a
    // missing subject. Only the complete form may enable Send.
    const struct {
        const char* what;
        FormFields fields;
        bool sendable;
    } states[] = {
        {"an empty form", {}, false},
        {"an e-mail without its ending", {L"Jane", L"jane@example", L"s", L"m"}, false},
        {"an upper-case domain", {L"Jane", L"jane@Example.com", L"s", L"m"}, false},
        {"no subject", {L"Jane", L"jane@example.com", L"", L"m"}, false},
        {"a complete form", kFilledForm, true},
    };
    for (const auto& state : states) {
        Fill(form, state.fields);
        // Send is enabled asynchronously, so each state gets up to 3 seconds, and a failure names
        // the state.
        EXPECT_TRUE(WaitUntil([&] { return Enabled(form, IDOK) == state.sendable; }, 3000)) << state.what;
    }
    // Checked before OK is clicked, so a request made while typing would show here.
    EXPECT_TRUE(service_.Requests("/api/v2/tickets").empty()) << "nothing is sent before Send";
    test::ClickButton(form, IDOK);

    ASSERT_TRUE(WaitForResult(window, kReportSentText)) << Text(window, IDC_MAIN_TEXT);
    const nlohmann::json tickets = service_.Requests("/api/v2/tickets");
    ASSERT_EQ(tickets.size(), 1u);
    const nlohmann::json& ticket = tickets[0];
    EXPECT_EQ(ticket["method"], "POST");
    EXPECT_EQ(ticket["scheme"], "https");
    // The same fixed boundary that TicketBody writes, so the service can split the parts.
    EXPECT_EQ(test::RecordedHeader(ticket, "Content-Type"),
              "multipart/form-data; boundary=------WebKitFormBoundaryTzEt4MkeuAmQznx1");
    EXPECT_EQ(test::RecordedHeader(ticket, "Accept"), "*/*");
    // Headers are counted because RecordedHeader yields a single value, and a duplicate would pass
    // unseen. There must be exactly one, equal to the recorded body size.
    int lengthHeaders = 0;
    for (const auto& header : ticket["headers"]) lengthHeaders += header[0] == "Content-Length" ? 1 : 0;
    EXPECT_EQ(lengthHeaders, 1);
    EXPECT_EQ(test::RecordedHeader(ticket, "Content-Length"), std::to_string(ticket["body_size"].get<size_t>()));
    // The service stores the parsed parts under "ticket"; a non-array means the body could not be
    // split.
    const nlohmann::json& parts = ticket["ticket"];
    ASSERT_TRUE(parts.is_array()) << "the body is well-formed multipart";

    std::vector<std::string> names;
    for (const auto& part : parts) names.push_back(part["name"].get<std::string>());
    // The twelve leading parts in their sent order. Failure-text tags follow them, so the count
    // must exceed twelve, and the attachment comes last.
    const std::vector<std::string> fieldsInOrder = {
        "subject", "email", "description", "name", "group_id", "status", "priority", "type",
        "custom_fields[cf_version]", "custom_fields[cf_categroy]", "tags[]", "tags[]"};
    ASSERT_GT(names.size(), fieldsInOrder.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + fieldsInOrder.size()), fieldsInOrder);
    EXPECT_EQ(names.back(), "attachments[]");

    EXPECT_EQ(Values(parts, "subject"), std::vector<std::string>{"Setup stopped"});
    EXPECT_EQ(Values(parts, "email"), std::vector<std::string>{"jane.doe-1_x@example.com"});
    EXPECT_EQ(Values(parts, "name"), std::vector<std::string>{"Jane Doe"});
    // Each space becomes &nbsp;, CR LF becomes <br/>, and <, >, & and " are escaped, so the typed
    // <b> stays text.
    EXPECT_EQ(Values(parts, "description"),
              std::vector<std::string>{"It&nbsp;stopped&nbsp;&lt;b&gt;here&lt;/b&gt;<br/>and&nbsp;&amp;&nbsp;"
                                       "&quot;that&quot;&nbsp;was&nbsp;all"});
    EXPECT_EQ(Values(parts, "type"), std::vector<std::string>{"Problem"});
    const std::vector<std::string> tags = Values(parts, "tags[]");
    // Index 0 is the fixed failure tag and index 1 the run's id; the failure texts follow in no
    // fixed order, hence the search from index 2.
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ(tags[0], "Installation Failure");
    EXPECT_EQ(tags[1], "ptproblemreport");
    EXPECT_NE(std::find(tags.begin() + 2, tags.end(), "Unzip failed"), tags.end()) << "the run's failure texts";

    const nlohmann::json& attachment = parts.back();
    const std::string fileName = attachment["filename"].get<std::string>();
    // No backslash, slash or colon, so no folder part reaches the server.
    EXPECT_EQ(fileName.find_first_of("\\/:"), std::string::npos) << "sent under its bare name: " << fileName;
    EXPECT_EQ(fileName.substr(fileName.size() - 4), ".zip");
    ASSERT_TRUE(attachment.contains("zip_entries")) << "the attachment is a zip archive";
    bool logPacked = false;
    for (const auto& entry : attachment["zip_entries"]) {
        const std::string name = entry["name"].get<std::string>();
        // The installer's own log is the top-level .Log entry that is not the _ISM companion, and
        // it must hold the failure-handling line.
        const bool installerLog = name.size() > 4 && name.substr(name.size() - 4) == ".Log" &&
                                  name.find("_ISM") == std::string::npos && name.find('\\') == std::string::npos;
        if (installerLog && entry["text"].get<std::string>().find("Handling Install Failed - User skip.") !=
                                std::string::npos) {
            logPacked = true;
        }
    }
    EXPECT_TRUE(logPacked) << "the archive holds the installer log: " << attachment["zip_entries"].dump();

    test::ClickButton(window, IDC_INSTALL_BUTTON);
    // Close ends the run with exit code -1; value_or(1234) makes a timeout, which gives no code,
    // compare unequal.
    EXPECT_EQ(process_.WaitForExit(kRunWaitMs).value_or(1234), -1);
    // Checked again after exit, so neither Close nor the exit adds a ticket.
    EXPECT_EQ(service_.Requests("/api/v2/tickets").size(), 1u) << "one ticket per report";
    // The outcome report arrives after exit and counts one start and one failed event, keyed by
    // the run's id.
    const nlohmann::json outcome = test::WaitForRequests(service_, "/api/stat", 1);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["stat"], "{\"event\":{\"orva.installer.ptproblemreport.orva_3_0_2_25.start\":1,"
                                  "\"orva.installer.ptproblemreport.orva_3_0_2_25.failed\":1}}");
}

// A form closed without sending leaves the error page as it was; a ticket the service refuses
// gives the failure text; closing the window then reports the failed run.
TEST_F(ProblemReport, ACancelledFormSendsNothingAndARefusedTicketShowsTheFailureText) {
    const std::wstring id = L"ptproblemrefused";
    // Set before the run starts, so every ticket request is answered with status 500.
    ASSERT_TRUE(service_.SetFaults("/api/v2/tickets", {{{"status", 500}}}));
    HWND window = StartToErrorPage(id);
    ASSERT_NE(window, nullptr) << WideToUtf8(test::NewestLogText(id));

    HWND form = OpenForm(window);
    ASSERT_NE(form, nullptr);
    Fill(form, kFilledForm);
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    // WM_CLOSE dismisses the form without sending; the test waits until the window is gone.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(form); }));
    ::Sleep(300);
    // After the short pause, the error page must be unchanged: the button still offers an enabled
    // "Send report", and no request was made.
    EXPECT_EQ(Text(window, IDC_INSTALL_BUTTON), "Send report");
    EXPECT_TRUE(Enabled(window, IDC_INSTALL_BUTTON));
    EXPECT_TRUE(service_.Requests("/api/v2/tickets").empty());

    form = OpenForm(window);
    ASSERT_NE(form, nullptr);
    // A reopened form does not keep the previous text, so Send starts disabled.
    EXPECT_FALSE(Enabled(form, IDOK)) << "a new form starts empty";
    Fill(form, kFilledForm);
    ASSERT_TRUE(WaitUntil([&] { return Enabled(form, IDOK); }, 3000));
    test::ClickButton(form, IDOK);
    // The 500 gives the failure text. One request is recorded, not more, and the log records the
    // status.
    EXPECT_TRUE(WaitForResult(window, kReportFailedText)) << Text(window, IDC_MAIN_TEXT);
    EXPECT_EQ(service_.Requests("/api/v2/tickets").size(), 1u);
    EXPECT_TRUE(test::WaitForLog(id, L"Ticket send status:500."));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    // Closing from the failure page still exits with -1, and the outcome report again says failed.
    EXPECT_EQ(process_.WaitForExit(kRunWaitMs).value_or(1234), -1);
    const nlohmann::json outcome = test::WaitForRequests(service_, "/api/stat", 1);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["stat"], "{\"event\":{\"orva.installer.ptproblemrefused.orva_3_0_2_25.start\":1,"
                                  "\"orva.installer.ptproblemrefused.orva_3_0_2_25.failed\":1}}");
}

// Pictures of the report form and the result page for review (scripts/screenshots.sh).
TEST_F(ProblemReport, FormAndResultPageArePicturedForReview) {
    const std::wstring folder = test::ScreenshotFolder();
    // Runs only when the screenshot script supplies a folder; otherwise the test is skipped.
    if (folder.empty()) GTEST_SKIP() << "scripts/screenshots.sh asks for the pictures";
    N_CreateFolder(folder);
    const std::wstring id = L"ptproblempictures";
    HWND window = StartToErrorPage(id);
    ASSERT_NE(window, nullptr);
    HWND form = OpenForm(window);
    ASSERT_NE(form, nullptr);
    ::Sleep(500);
    // The pause before each capture lets the window finish painting.
    EXPECT_TRUE(test::SaveWindowPng(form, folder + L"\\report-form-empty.png"));
    Fill(form, kFilledForm);
    ASSERT_TRUE(WaitUntil([&] { return Enabled(form, IDOK); }, 3000));
    ::Sleep(300);
    EXPECT_TRUE(test::SaveWindowPng(form, folder + L"\\report-form-filled.png"));
    test::ClickButton(form, IDOK);
    ASSERT_TRUE(WaitForResult(window, kReportSentText));
    ::Sleep(500);
    EXPECT_TRUE(test::SaveWindowPng(window, folder + L"\\report-result-sent.png"));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    // Exit is awaited but its code is not checked here.
    process_.WaitForExit(kRunWaitMs);
}

}  // namespace
}  // namespace orva
