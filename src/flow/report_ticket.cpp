/*
 * Packs the report's files into a zip named after the local time and builds the ticket request
 * around it. The archive is attached only when it was written and could be read back.
 */
#include "flow/report_ticket.h"

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "package/zip_archive.h"

namespace orva {

std::wstring CreateReportArchive(const std::wstring& folder, const std::vector<std::wstring>& files) {
    const std::wstring path = PathJoin(folder, FormatFileTimestamp(LocalTimeNow()) + L".zip");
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
    // A failed write is already logged by CreateReportArchive, so only a failed read is logged
    // here; in both cases the ticket still goes, without attachment.
    if (!archive.empty() && ReadTicketAttachment(archive, attachment)) {
        attachments.push_back(std::move(attachment));
    } else if (!archive.empty()) {
        LogError(L"report archive could not be read, the ticket goes without it: %s", archive.c_str());
    }
    TicketRequest request;
    request.address = input.address;
    request.body = TicketBody(input.report, input.installId, input.tags, attachments);
    // The headers take the body's size, so they are built after it.
    request.headers = TicketHeaders(input.address, input.credential, request.body.size());
    return request;
}

}  // namespace orva
