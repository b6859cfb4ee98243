// The main window's progress mode: what its progress page currently shows. The install worker
// receives it in its start record.
#pragma once

namespace orva {

enum ProgressMode : int {
    kProgressIdle = 0,
    kProgressInstalling = 1,          // an installation runs; the captions are set
    kProgressPageWithoutCaptions = 3,  // the progress page is shown, its captions are not set yet
    kProgressSelfUpdateCheck = 4,
    kProgressSelfUpdateDownload = 5,
};

}  // namespace orva
