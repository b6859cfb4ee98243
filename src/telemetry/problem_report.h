// The problem report: the form's e-mail rule, the user's message as ticket markup, the archive of
// the run's logs and the multipart ticket request for the support ticket service. Everything
// but the archive is a pure function, so that what goes out can be checked byte for byte.
#pragma once

#include <string>
#include <vector>

#include "config/action.h"

namespace orva {

// The multipart boundary of the ticket request; each delimiter line is "--" followed by it.
constexpr char kTicketBoundary[] = "------WebKitFormBoundaryTzEt4MkeuAmQznx1";
// The ticket service's path below its origin.
constexpr wchar_t kTicketPath[] = L"/api/v2/tickets";

// The message as the ticket's description: "&", "<", ">", '"' and "'" escaped as HTML
// entities first, then every "\r\n" turned into "<br/>" and every space into "&nbsp;".
std::wstring ReportMessageMarkup(const std::wstring& message);

// The report texts of the action that sends the form (e-mail, subject, message as markup, name).
ReportData MakeReportData(const std::wstring& email, const std::wstring& subject, const std::wstring& message,
                          const std::wstring& name);

// A file sent with the ticket: the bytes and the name the service sees.
struct TicketAttachment {
    std::string fileName;  // UTF-8, the file's bare name
    std::string bytes;
};

// Reads the file whole by its full path (shared read and write, so a log still open for writing
// can be read); false when it cannot be opened or fully read. The attachment's name is the
// file's bare name, never the local path.
bool ReadTicketAttachment(const std::wstring& path, TicketAttachment& attachment);

// The multipart body: subject, email, description, name; the fixed fields with the first tag
// "Installation Failure"; the install id as a tag; one tag per failure text; one
// "attachments[]" part per attachment; the closing delimiter. Values are UTF-8.
std::string TicketBody(const ReportData& report, const std::wstring& installId, const std::vector<std::wstring>& tags,
                       const std::vector<TicketAttachment>& attachments);

// The request's extra header lines. The credential goes out only to an https address (whose
// certificate the transfer engine verifies) and only when one is configured.
std::wstring TicketHeaders(const std::wstring& address, const std::string& credential, size_t bodyLength);

// "<ticket origin>/api/v2/tickets".
std::wstring TicketAddress(const std::wstring& origin);

// What a ticket request is made of, taken on the window's thread.
struct TicketInput {
    ReportData report;
    std::wstring installId;
    std::vector<std::wstring> tags;   // the run's failure texts
    std::vector<std::wstring> files;  // the logs to pack (ReportLogFiles)
    std::wstring archiveFolder;
    std::wstring address;             // TicketAddress
    std::string credential;
};

// The request: where it goes, its body and extra header lines.
struct TicketRequest {
    std::wstring address;
    std::string body;
    std::wstring headers;
};

// Packs the logs into the archive (CreateReportArchive), reads it back as the attachment and
// builds the body and the headers. A missing archive sends the ticket without attachment.
// Packing large setup logs takes a while: the installer runs this on a worker thread.
TicketRequest PrepareTicket(const TicketInput& input);

// The files the archive packs, in order: the runtime setups' logs from the temporary folder
// when a runtime prerequisite failed ("vcredist" first, then ".net"), the installer's log and
// its "_ISM.Log" companion when it exists.
std::vector<std::wstring> ReportLogFiles(bool prerequisiteFailed, const std::wstring& tempFolder,
                                         const std::wstring& logPath, const std::wstring& ismLogPath);

// Zips the files into "<%y_%m_%d_%I-%M%p>.zip" in the folder; the archive's path, or empty when
// it could not be written.
std::wstring CreateReportArchive(const std::wstring& folder, const std::vector<std::wstring>& files);

}  // namespace orva
