// The package configuration runner: a zip package's "orvapack.bin" (AES-encrypted JSON) or a
// plain JSON file says what to do around the file copy, in install and in uninstall mode.
//
// Sections run in a fixed order: the "beforeinstall"/"beforeuninstall" commands, "registry",
// "registertype", "regsvr32", "firewall", "service", then "afterinstall"/"afteruninstall".
// The caller has initialised COM on its thread (the firewall section uses it).
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace orva {

// The encrypted configuration file's name (compared case-sensitively).
constexpr wchar_t kPackageConfigFileName[] = L"orvapack.bin";
// The package's batch script, run with "install" or "uninstall".
constexpr wchar_t kPackageScriptName[] = L"orvapack.bat";

// Variable name (with its two "%") to value, sorted by name.
using ConfigVariables = std::map<std::wstring, std::wstring>;

// Runs the configuration file in install or uninstall mode; registerType allows file
// associations in install mode. True when the document was run, false when the file is missing,
// does not decrypt, or is not a JSON object (then nothing of it is applied).
bool RunPackageConfig(const std::wstring& path, bool uninstall, bool registerType);

// Replaces the variables the text names by their values (see package_config_variables.cpp).
std::wstring ExpandVariables(const std::wstring& text, const ConfigVariables& variables);

// The built-in variables for a configuration file at configPath, then the document's own
// top-level texts, numbers and booleans, with a second pass for references between them.
ConfigVariables BuildConfigVariables(const std::wstring& configPath, const nlohmann::json& document);

// True when a registry item's key path (after expansion) names a registry root itself: nothing
// but separators and spaces after the root's name ("HKCU\", "HKLM\\ ", a variable that expanded
// to nothing), or no "\" at all. Such an item would write at the root, or delete its whole tree
// on uninstall; the runner skips it and the packaging tool's check reports it.
bool NamesRegistryRoot(const std::wstring& path);

// The section handlers; each logs "start to work on <name>" when its section is there.
void handleBeforeOrAfterCmds(const nlohmann::json& document, const std::string& phase, bool uninstall,
                             const ConfigVariables& variables);
void handleRegistry(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables);
void handleRegisterType(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables);
void handleRegsvr32(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables);
void handleFireWall(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables);
void handleService(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables);

}  // namespace orva
