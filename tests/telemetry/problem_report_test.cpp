#include "telemetry/problem_report.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "base/unique_handle.h"
#include "package/archive_fixtures.h"
#include "package/zip_archive.h"
#include "support/scratch_folder.h"

namespace orva {
namespace {

TEST(ProblemReport, MessageMarkupEscapesBeforeMarkingUp) {
    const struct {
        const wchar_t* message;
        const wchar_t* markup;
    } cases[] = {
        {L"two\r\nlines", L"two<br/>lines"},
        {L"a b  c", L"a&nbsp;b&nbsp;&nbsp;c"},
        {L"<b>bold</b>", L"&lt;b&gt;bold&lt;/b&gt;"},
        {L"Tom & \"Jerry's\"", L"Tom&nbsp;&amp;&nbsp;&quot;Jerry&#39;s&quot;"},
        {L"&nbsp;<br/>", L"&amp;nbsp;&lt;br/&gt;"},  // markup typed by the user stays text
        {L"a\rb\nc", L"a\rb\nc"},                   // only CR LF is a line break
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportMessageMarkup(c.message), c.markup) << WideToUtf8(c.message);

    const ReportData report = MakeReportData(L"e@x.de", L"subj", L"hi there", L"me");
    EXPECT_EQ(report.email, L"e@x.de");
    EXPECT_EQ(report.subject, L"subj");
    EXPECT_EQ(report.message, L"hi&nbsp;there");
    EXPECT_EQ(report.name, L"me");
}

std::string Part(const std::string& name, const std::string& value) {
    return "--------WebKitFormBoundaryTzEt4MkeuAmQznx1\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\n\r\n" + value + "\r\n";
}

TEST(ProblemReport, TicketBodyByteForByte) {
    ReportData report;
    report.email = L"e@x.de";
    report.subject = L"Gr\x00fc\x00df";
    report.message = L"a&nbsp;b";
    report.name = L"N";
    const std::string fixed = Part("subject", "Gr\xc3\xbc\xc3\x9f") + Part("email", "e@x.de") +
                              Part("description", "a&nbsp;b") + Part("name", "N") +
                              Part("group_id", "8184867311638") + Part("status", "2") + Part("priority", "1") +
                              Part("type", "Problem") + Part("custom_fields[cf_version]", "Other") +
                              Part("custom_fields[cf_categroy]", "Install / Uninstall") +
                              Part("tags[]", "Installation Failure") + Part("tags[]", "kestrelapp2026");
    const std::string end = "--------WebKitFormBoundaryTzEt4MkeuAmQznx1--\r\n";

    EXPECT_EQ(TicketBody(report, L"kestrelapp2026", {}, {}), fixed + end) << "exactly two tags without failures";

    TicketAttachment archive{"26_12_13_11-42AM.zip", std::string("PK\x03\x04\0\r\n--", 9)};
    EXPECT_EQ(TicketBody(report, L"kestrelapp2026", {L"Unzip failed", L"HttpCode-500"}, {archive}),
              fixed + Part("tags[]", "Unzip failed") + Part("tags[]", "HttpCode-500") +
                  "--------WebKitFormBoundaryTzEt4MkeuAmQznx1\r\nContent-Disposition: form-data; "
                  "name=\"attachments[]\"; filename=\"26_12_13_11-42AM.zip\"\r\n\r\n" +
                  archive.bytes + "\r\n" + end);
}

TEST(ProblemReport, CredentialGoesOnlyToHttpsAddresses) {
    const std::wstring tail = L"Connection: keep-alive\r\n"
                              L"Content-Type: multipart/form-data; boundary=------WebKitFormBoundaryTzEt4MkeuAmQznx1\r\n"
                              L"Content-Length: 1234\r\n";
    const struct {
        const wchar_t* address;
        const char* credential;
        std::wstring headers;
    } cases[] = {
        {L"https://support.example/api/v2/tickets", "c2VjcmV0Olg=", L"Accept: */*\r\nAuthorization: Basic c2VjcmV0Olg=\r\n" + tail},
        {L"HTTPS://support.example/api/v2/tickets", "c2VjcmV0Olg=", L"Accept: */*\r\nAuthorization: Basic c2VjcmV0Olg=\r\n" + tail},
        {L"http://support.example/api/v2/tickets", "c2VjcmV0Olg=", L"Accept: */*\r\n" + tail},
        {L"https://support.example/api/v2/tickets", "", L"Accept: */*\r\n" + tail},
    };
    for (const auto& c : cases) EXPECT_EQ(TicketHeaders(c.address, c.credential, 1234), c.headers) << WideToUtf8(c.address);

    EXPECT_EQ(TicketAddress(L"https://127.0.0.1:8443/"), L"https://127.0.0.1:8443/api/v2/tickets");
    EXPECT_EQ(TicketAddress(L"https://support.example"), L"https://support.example/api/v2/tickets");
}

}  // namespace
}  // namespace orva
