// The problem report's ticket as the report step's worker prepares it: the run's logs packed into
// an archive in the log folder, which goes with the ticket request as its attachment.
#pragma once

#include <string>
#include <vector>

#include "telemetry/problem_report.h"

namespace orva {

// Packs the logs into the archive (CreateReportArchive), reads it back as the attachment and
// builds the body and the headers. A missing archive sends the ticket without attachment.
// Packing large setup logs takes a while: the installer runs this on a worker thread.
TicketRequest PrepareTicket(const TicketInput& input);

// Zips the files into "<%y_%m_%d_%I-%M%p>.zip" in the folder; the archive's path, or empty when
// it could not be written.
std::wstring CreateReportArchive(const std::wstring& folder, const std::vector<std::wstring>& files);

}  // namespace orva
