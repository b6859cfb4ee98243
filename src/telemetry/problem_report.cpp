/*
 * Builds the support ticket for a failed install from the user's form and the run's logs. The
 * message is turned into markup, the logs are zipped into a timestamped archive, and the archive
 * is read back as an attachment. All fields then go into one multipart/form-data body.
 * PrepareTicket fixes the order: archive, attachment, body, then headers last, because
 * Content-Length needs the finished body. Every part and the closing line are delimited by
 * kTicketBoundary, the same boundary TicketHeaders names in Content-Type, and only the archive and
 * attachment steps touch the disk.
 */
#include "telemetry/problem_report.h"

#include <windows.h>

#include <utility>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "base/unique_handle.h"
#include "package/zip_archive.h"

namespace orva {

namespace {

// Fixed fields of every ticket, in the order they are sent.
const char* const kFixedFields[][2] = {
    {"group_id", "8184867311638"},
    {"status", "2"},
    {"priority", "1"},
    {"type", "Problem"},
    {"custom_fields[cf_version]", "Other"},
    {"custom_fields[cf_categroy]", "Install / Uninstall"},
    {"tags[]", "Installation Failure"},
};

// Appends one part as "--boundary", a Content-Disposition line, an empty line, the raw value and
// CRLF. With fileName given, the part also carries a filename, which the service treats as an
// uploaded file. The value is copied byte for byte, so binary attachment data passes through
// unchanged.
void AppendPart(std::string& body, const std::string& name, const std::string& value,
                const std::string* fileName = nullptr) {
    body += "--";
    body += kTicketBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (fileName != nullptr) body += "; filename=\"" + *fileName + "\"";
    body += "\r\n\r\n";
    body += value;
    body += "\r\n";
}

}  // namespace

std::wstring ReportMessageMarkup(const std::wstring& message) {
    std::wstring markup;
    // Reserves a quarter extra because each escape grows the text, and "&nbsp;" turns one
    // character into six.
    markup.reserve(message.size() + message.size() / 4);
    for (size_t i = 0; i < message.size(); ++i) {
        const wchar_t c = message[i];
        switch (c) {
            case L'&': markup += L"&amp;"; break;
            case L'<': markup += L"&lt;"; break;
            case L'>': markup += L"&gt;"; break;
            case L'"': markup += L"&quot;"; break;
            case L'\'': markup += L"&#39;"; break;
            // Spaces become non-breaking entities, so runs of spaces keep their width in the
            // ticket; "a  b" becomes "a&nbsp;&nbsp;b".
            case L' ': markup += L"&nbsp;"; break;
            // Only the pair CRLF becomes "<br/>", and the index skips the "\n". A lone "\r" is
            // kept, and a lone "\n" goes through the default case unchanged.
            case L'\r':
                if (i + 1 < message.size() && message[i + 1] == L'\n') {
                    markup += L"<br/>";
                    ++i;
                } else {
                    markup += c;
                }
                break;
            default: markup += c; break;
        }
    }
    return markup;
}

ReportData MakeReportData(const std::wstring& email, const std::wstring& subject, const std::wstring& message,
                          const std::wstring& name) {
    ReportData report;
    report.email = email;
    report.subject = subject;
    report.message = ReportMessageMarkup(message);
    report.name = name;
    return report;
}

bool ReadTicketAttachment(const std::wstring& path, TicketAttachment& attachment) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size = {};
    // The cap keeps the size within what one ReadFile call can request as a DWORD. Larger files
    // and failed size queries both give false.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // A zero-length file skips the read and succeeds with empty bytes. A short read counts as
    // failure, so a partly read archive is never attached.
    if (!bytes.empty() && (!::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size())) {
        return false;
    }
    // Only the leaf of the path is sent, converted to UTF-8. For a path ending in
    // "\\logs\\run.zip" the service sees "run.zip".
    attachment.fileName = WideToUtf8(SplitParentLeaf(path).second);
    attachment.bytes = std::move(bytes);
    return true;
}

std::string TicketBody(const ReportData& report, const std::wstring& installId, const std::vector<std::wstring>& tags,
                       const std::vector<TicketAttachment>& attachments) {
    std::string body;
    AppendPart(body, "subject", WideToUtf8(report.subject));
    AppendPart(body, "email", WideToUtf8(report.email));
    AppendPart(body, "description", WideToUtf8(report.message));
    AppendPart(body, "name", WideToUtf8(report.name));
    // The fixed fields go after the four user fields, in table order. Repeating the name "tags[]"
    // builds a list on the service side, so the fixed tag, the install id and each failure text
    // all end up as tags.
    for (const auto& field : kFixedFields) AppendPart(body, field[0], field[1]);
    AppendPart(body, "tags[]", WideToUtf8(installId));
    for (const std::wstring& tag : tags) AppendPart(body, "tags[]", WideToUtf8(tag));
    for (const TicketAttachment& attachment : attachments) {
        // Attachment parts come after all text fields; each part's value is the file's raw bytes.
        AppendPart(body, "attachments[]", attachment.bytes, &attachment.fileName);
    }
    // The closing delimiter is the boundary with "--" both before and after it, which ends the
    // multipart body.
    body += "--";
    body += kTicketBoundary;
    body += "--\r\n";
    return body;
}

std::wstring TicketHeaders(const std::wstring& address, const std::string& credential, size_t bodyLength) {
    std::wstring headers = L"Accept: */*\r\n";
    if (!credential.empty() && StartsWithNoCase(address, L"https://")) {
        headers += L"Authorization: Basic " + Utf8ToWide(credential) + L"\r\n";
    }
    headers += L"Connection: keep-alive\r\n";
    headers += L"Content-Type: multipart/form-data; boundary=" + Utf8ToWide(kTicketBoundary) + L"\r\n";
    // The length counts the bytes of the UTF-8 body, not characters, so it must come from the
    // finished string.
    headers += L"Content-Length: " + std::to_wstring(bodyLength) + L"\r\n";
    return headers;
}

std::wstring TicketAddress(const std::wstring& origin) {
    std::wstring address = origin;
    while (!address.empty() && address.back() == L'/') address.pop_back();
    // Trailing slashes are stripped first, so an origin ending in "/" or "//" still gets exactly
    // one slash before the path.
    return address + kTicketPath;
}

std::vector<std::wstring> ReportLogFiles(bool prerequisiteFailed, const std::wstring& tempFolder,
                                         const std::wstring& logPath, const std::wstring& ismLogPath) {
    std::vector<std::wstring> files;
    // Runtime setup logs are searched for only after a prerequisite failure, and they come first
    // in the list.
    if (prerequisiteFailed) {
        for (const wchar_t* text : {L"vcredist", L".net"}) FindFiles(tempFolder, text, 1, files, false, true);
    }
    // The installer's log is added without checking that it exists, whereas the companion log
    // below is added only when it exists.
    if (!logPath.empty()) files.push_back(logPath);
    if (!ismLogPath.empty() && FileExists(ismLogPath)) files.push_back(ismLogPath);
    return files;
}

std::wstring CreateReportArchive(const std::wstring& folder, const std::vector<std::wstring>& files) {
    const std::wstring path = PathJoin(folder, FormatFileTimestamp(LocalTimeNow()) + L".zip");
    // A non-zero result from CreateZip means failure. The error is logged here, so callers only
    // need to check for an empty path.
    if (CreateZip(path, files) != 0) {
        LogError(L"report archive not written: %s", path.c_str());
        return std::wstring();
    }
    return path;
}

TicketRequest PrepareTicket(const TicketInput& input) {
    std::vector<TicketAttachment> attachments;
    const std::wstring archive = CreateReportArchive(input.archiveFolder, input.files);
    TicketAttachment attachment;
    // An attachment is added only when both the archive and its read-back succeed. An empty
    // archive path means CreateReportArchive has already logged the failure, so only a failed read
    // is logged here.
    if (!archive.empty() && ReadTicketAttachment(archive, attachment)) {
        attachments.push_back(std::move(attachment));
    } else if (!archive.empty()) {
        LogError(L"report archive could not be read, the ticket goes without it: %s", archive.c_str());
    }
    TicketRequest request;
    request.address = input.address;
    request.body = TicketBody(input.report, input.installId, input.tags, attachments);
    // Headers are built after the body, because Content-Length takes the byte size of
    // request.body.
    request.headers = TicketHeaders(input.address, input.credential, request.body.size());
    return request;
}

}  // namespace orva
