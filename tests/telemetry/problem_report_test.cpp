/*
 * Unit tests for the report's building blocks, with no installer run and no network. The user's
 * text goes through ReportMessageMarkup, by way of MakeReportData, into a ReportData. TicketBody
 * turns that data, the install id, the failure texts and the attachments into one multipart body.
 * ReportLogFiles picks the logs, CreateReportArchive zips them, and ReadTicketAttachment loads the
 * zip as the last part. PrepareTicket runs these steps together, and TicketHeaders and
 * TicketAddress give the request's headers and target.
 */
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
    // Escaping is applied before the space and line-break replacements, so markup the user types
    // stays text. Each single space becomes one &nbsp;, so "a b  c" gives three of them. Only a CR
    // LF pair becomes <br/>; a lone CR or LF passes through unchanged.
    for (const auto& c : cases) EXPECT_EQ(ReportMessageMarkup(c.message), c.markup) << WideToUtf8(c.message);

    // MakeReportData marks up only the message; e-mail, subject and name are kept exactly as
    // typed.
    const ReportData report = MakeReportData(L"e@x.de", L"subj", L"hi there", L"me");
    EXPECT_EQ(report.email, L"e@x.de");
    EXPECT_EQ(report.subject, L"subj");
    EXPECT_EQ(report.message, L"hi&nbsp;there");
    EXPECT_EQ(report.name, L"me");
}

// One text part as TicketBody writes it: two more dashes before the boundary from the Content-Type
// header, the Content-Disposition line, a blank line, the value and CR LF.
std::string Part(const std::string& name, const std::string& value) {
    return "--------WebKitFormBoundaryTzEt4MkeuAmQznx1\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\n\r\n" + value + "\r\n";
}

TEST(ProblemReport, TicketBodyByteForByte) {
    ReportData report;
    report.email = L"e@x.de";
    // Non-ASCII subject checks UTF-8 output: each of the two characters becomes two bytes.
    report.subject = L"Gr\x00fc\x00df";
    report.message = L"a&nbsp;b";
    report.name = L"N";
    // The form's four fields come first, then the fixed ticket fields, then the two tags every
    // ticket has: the failure tag and the install id.
    const std::string fixed = Part("subject", "Gr\xc3\xbc\xc3\x9f") + Part("email", "e@x.de") +
                              Part("description", "a&nbsp;b") + Part("name", "N") +
                              Part("group_id", "8184867311638") + Part("status", "2") + Part("priority", "1") +
                              Part("type", "Problem") + Part("custom_fields[cf_version]", "Other") +
                              Part("custom_fields[cf_categroy]", "Install / Uninstall") +
                              Part("tags[]", "Installation Failure") + Part("tags[]", "kestrelapp2026");
    // Closing boundary: the part boundary with two trailing dashes.
    const std::string end = "--------WebKitFormBoundaryTzEt4MkeuAmQznx1--\r\n";

    // With no failure texts and no attachments, the body is exactly these twelve parts and the end
    // line.
    EXPECT_EQ(TicketBody(report, L"kestrelapp2026", {}, {}), fixed + end) << "exactly two tags without failures";

    // The explicit length 9 keeps the embedded NUL, and the CR LF and dashes inside the bytes show
    // that binary data is copied into the body unescaped.
    TicketAttachment archive{"26_12_13_11-42AM.zip", std::string("PK\x03\x04\0\r\n--", 9)};
    // Failure texts become extra tags[] parts in the given order. The attachment follows as the
    // last part, with its filename and raw bytes.
    EXPECT_EQ(TicketBody(report, L"kestrelapp2026", {L"Unzip failed", L"HttpCode-500"}, {archive}),
              fixed + Part("tags[]", "Unzip failed") + Part("tags[]", "HttpCode-500") +
                  "--------WebKitFormBoundaryTzEt4MkeuAmQznx1\r\nContent-Disposition: form-data; "
                  "name=\"attachments[]\"; filename=\"26_12_13_11-42AM.zip\"\r\n\r\n" +
                  archive.bytes + "\r\n" + end);
}

TEST(ProblemReport, CredentialGoesOnlyToHttpsAddresses) {
    // Tail common to every case: keep-alive, the fixed multipart boundary and the length passed in
    // (1234).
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
    // The Basic Authorization line is added only when the scheme is https, matched regardless of
    // case, and the credential is non-empty. Otherwise only Accept precedes the tail.
    for (const auto& c : cases) EXPECT_EQ(TicketHeaders(c.address, c.credential, 1234), c.headers) << WideToUtf8(c.address);

    // TicketAddress appends api/v2/tickets, inserting a slash only when the origin lacks a
    // trailing one.
    EXPECT_EQ(TicketAddress(L"https://127.0.0.1:8443/"), L"https://127.0.0.1:8443/api/v2/tickets");
    EXPECT_EQ(TicketAddress(L"https://support.example"), L"https://support.example/api/v2/tickets");
}

// The log is still open for writing, as the installer's own log is while the report is made: the
// archive holds it whole, and the attachment carries the archive's bare name.
TEST(ProblemReport, ArchiveOfOpenLogsInOrder) {
    test::ScratchFolder temp(L"report-temp");
    test::ScratchFolder logs(L"report-logs");
    temp.Write(L"vcredist_x86_20261213.log", "runtime setup log");
    temp.Write(L"dd_NDP48-x86.net_setup.txt", "framework setup log");
    temp.Write(L"unrelated.log", "not packed");
    const std::wstring logPath = logs / L"26_12_13_11-42AM.Log";
    // Opened for writing, shared for reading only, and held open through the archive step, so
    // packing must read a file another handle is still writing.
    UniqueFile log(::CreateFileW(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(log);
    DWORD written = 0;
    ::WriteFile(log.get(), "installer log", 13, &written, nullptr);
    const std::wstring ismPath = logs / L"26_12_13_11-42AM_ISM.Log";

    // With false and no _ISM file, the list holds only the main log. With true and the _ISM file
    // present, it holds the two matching temp-folder logs in that order, then the main log and its
    // companion; unrelated.log never appears.
    EXPECT_EQ(ReportLogFiles(false, temp.path(), logPath, ismPath), std::vector<std::wstring>{logPath})
        << "no companion log when it does not exist";
    logs.Write(L"26_12_13_11-42AM_ISM.Log", "msi log");
    const std::vector<std::wstring> files = ReportLogFiles(true, temp.path(), logPath, ismPath);
    EXPECT_EQ(files, (std::vector<std::wstring>{temp / L"vcredist_x86_20261213.log",
                                                temp / L"dd_NDP48-x86.net_setup.txt", logPath, ismPath}));

    const std::wstring archive = CreateReportArchive(logs.path(), files);
    ASSERT_FALSE(archive.empty());
    // The archive is created in the folder passed in, here the log folder.
    EXPECT_EQ(SplitParentLeaf(archive).first, logs.path() + L"\\");
    test::ScratchFolder unpacked(L"report-unpacked");
    std::vector<std::wstring> entries;
    const std::wstring everything = L"*";
    // An empty target with the "*" filter only lists the entries: bare names, in the order the
    // files were given.
    ASSERT_EQ(ExtractZip(archive, std::wstring(), &entries, &everything, nullptr), 0);
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"vcredist_x86_20261213.log", L"dd_NDP48-x86.net_setup.txt",
                                                  L"26_12_13_11-42AM.Log", L"26_12_13_11-42AM_ISM.Log"}));
    ASSERT_EQ(ExtractZip(archive, unpacked.path(), nullptr, nullptr, nullptr), 0);
    // All 13 written bytes arrive despite the open write handle.
    EXPECT_EQ(test::ReadAllBytes(unpacked / L"26_12_13_11-42AM.Log"), "installer log");

    TicketAttachment attachment;
    // The attachment carries the archive's bare name in UTF-8 and its exact bytes; a missing file
    // gives false.
    ASSERT_TRUE(ReadTicketAttachment(archive, attachment));
    EXPECT_EQ(attachment.fileName, WideToUtf8(SplitParentLeaf(archive).second));
    EXPECT_EQ(attachment.bytes, test::ReadAllBytes(archive));
    EXPECT_FALSE(ReadTicketAttachment(logs / L"missing.zip", attachment));
}

// The request the worker prepares: the archive as the last part under its bare name, the header's
// length that of the body; without an archive the ticket still goes, only without attachment.
TEST(ProblemReport, PreparedTicketCarriesTheArchiveOrGoesWithoutIt) {
    test::ScratchFolder logs(L"report-prepared");
    TicketInput input;
    input.report = MakeReportData(L"e@x.de", L"s", L"m", L"n");
    input.installId = L"kestrelapp2026";
    input.files = {logs.Write(L"26_12_13_11-42AM.Log", "installer log")};
    input.archiveFolder = logs.path();
    input.address = L"https://support.example/api/v2/tickets";

    const TicketRequest packed = PrepareTicket(input);
    const std::string marker = "name=\"attachments[]\"; filename=\"";
    const size_t start = packed.body.find(marker);
    ASSERT_NE(start, std::string::npos);
    const size_t from = start + marker.size();
    // The filename is the text between the marker and the next quote.
    const std::string fileName = packed.body.substr(from, packed.body.find('"', from) - from);
    EXPECT_EQ(fileName.find('\\'), std::string::npos) << fileName;
    EXPECT_TRUE(FileExists(logs / Utf8ToWide(fileName))) << "the archive stays in the log folder";
    // The Content-Length header must equal the prepared body's size.
    EXPECT_NE(packed.headers.find(L"Content-Length: " + std::to_wstring(packed.body.size()) + L"\r\n"),
              std::wstring::npos);

    // Archiving into a folder that does not exist fails, and PrepareTicket still returns a body.
    input.archiveFolder = logs / L"no\\such\\folder";
    const TicketRequest unpacked = PrepareTicket(input);
    EXPECT_EQ(unpacked.body.find("attachments[]"), std::string::npos);
    // 46 is the length of the end line: 42 boundary characters, two dashes and CR LF. The body
    // must end there, with no attachment part.
    EXPECT_EQ(unpacked.body.substr(unpacked.body.size() - 46), "--------WebKitFormBoundaryTzEt4MkeuAmQznx1--\r\n");
}

}  // namespace
}  // namespace orva
