// What the configuration file's "setup" section sets for the rest of the run. The main window
// owns one of these beside its install folder and hands both to every configuration parse.
#pragma once

#include <cstdint>
#include <string>

namespace orva {

struct SetupValues {
    std::wstring productName;
    std::wstring launchFile;
    std::wstring launchName;
    std::wstring installSuccessUrl;
    std::int32_t launchId = -1;

    // The configuration's "installfolder" is joined onto the install folder, and the file is
    // parsed more than once per run (the custom-installation listing first, the installation
    // later). These two remember the last join so that a second parse joins onto the same base
    // instead of appending the value twice: installFolderBase is the folder the value was joined
    // onto, installFolderJoined what the join produced. When the install folder no longer equals
    // installFolderJoined, someone chose another folder since, and that folder becomes the base.
    std::wstring installFolderBase;
    std::wstring installFolderJoined;
};

}  // namespace orva
