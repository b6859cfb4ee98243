// What a command on the hub channel may make the elevated worker do. Windows tells the worker
// nothing about who sent a message, and any process of the user can send one, so a command is
// held to what the maker publishes: packages on the maker's https hosts, each with a digest that
// the download is checked against; install folders below Program Files (or the suite's own
// folder); a launch file found inside the product's folder.
#pragma once

#include <string>
#include <vector>

#include "config/action.h"
#include "flow/hub_messages.h"

namespace orva {

struct ChannelLimits {
    std::vector<std::wstring> packageHosts;  // lower case
    std::vector<std::wstring> folderRoots;   // an install folder lies in one of them
};

// The service origin's host with the administrator's "PackageHosts"; the Program Files folders
// and the suite's registered install folder.
ChannelLimits CurrentChannelLimits();

// Why the planned actions of a channel command are refused; empty when every package is an https
// download from a maker's host with a digest and every product goes below a folder root.
std::wstring ChannelActionsRefusal(const ActionList& actions, const std::wstring& installFolder,
                                   const ChannelLimits& limits);

// Why command 1's settings are refused; empty when the install folder lies in a folder root and
// the launch file is a plain file name.
std::wstring ChannelSettingsRefusal(const HubSettings& settings, const ChannelLimits& limits);

}  // namespace orva
