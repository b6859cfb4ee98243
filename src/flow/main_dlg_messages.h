// The private window messages of the main window. Worker threads report only by posting these.
#pragma once

#include <windows.h>

namespace orva {

constexpr UINT WM_STEP_BUILD_LIST = 0x9001;
constexpr UINT WM_STEP_DOWNLOAD = 0x9003;
constexpr UINT WM_STEP_FINISHED = 0x9004;
constexpr UINT WM_DOWNLOAD_SUCCEEDED = 0x9007;
constexpr UINT WM_DOWNLOAD_FAILED = 0x9008;
constexpr UINT WM_INSTALL_COMPLETE = 0x9009;
constexpr UINT WM_STEP_INSTALL = 0x900A;
constexpr UINT WM_STEP_DOWNLOAD_INI = 0x900C;
constexpr UINT WM_INI_DOWNLOAD_FAILED = 0x900D;
constexpr UINT WM_STEP_REPORT = 0x900E;
constexpr UINT WM_REPORT_SENT = 0x900F;
constexpr UINT WM_REPORT_FAILED = 0x9010;
constexpr UINT WM_STEP_ERROR_PAGE = 0x9011;
constexpr UINT WM_STEP_UNINSTALL = 0x9015;
constexpr UINT WM_STEP_RESTART_INSTALLER = 0x9016;
constexpr UINT WM_DRAG_WINDOW = 0x9017;  // handled like WM_LBUTTONDOWN
constexpr UINT WM_SETTINGS_INI_READY = 0x9018;
constexpr UINT WM_SELFUPDATE_RUN = 0x9019;
constexpr UINT WM_SELFUPDATE_DOWNLOADED = 0x901A;
constexpr UINT WM_SELFUPDATE_DOWNLOAD_FAILED = 0x901B;
constexpr UINT WM_SET_PROGRESS = 0x901C;
constexpr UINT WM_SELFUPDATE_CHECK_FAILED = 0x901D;
constexpr UINT WM_SELFUPDATE_CHECK_DONE = 0x901E;
// A file digest made on a worker thread (StartFileDigest); lParam is a CMd5* that the window
// takes over. For the copy of a package already in the work folder, for a downloaded package
// whose digest was not made while it was written, and for a file that stands in for a download.
constexpr UINT WM_CACHED_DIGEST = 0x901F;
constexpr UINT WM_DOWNLOAD_DIGEST = 0x9021;
constexpr UINT WM_STANDIN_DIGEST = 0x9022;
// The problem report's worker has packed the logs and built the ticket request; lParam is a
// TicketRequest* that the window takes over.
constexpr UINT WM_REPORT_PACKED = 0x9020;

}  // namespace orva
