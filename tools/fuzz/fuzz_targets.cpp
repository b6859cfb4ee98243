/*
 * Defines the fuzz targets and the scratch folders they use. Each Target pairs a name with mutator
 * tokens, a time limit in milliseconds, a run function and an optional seed maker. A run function
 * feeds the raw bytes to one of the installer's parsers and returns the first broken invariant, or
 * an empty text. Targets whose parsers read files first write the input into a per-process Scratch
 * folder, and plan builders get a fixed PlanContext whose output CheckPlan checks. After an
 * extraction, Scratch::CheckAndClear reports anything written outside the "out" subfolder and
 * empties "out" for the next input.
 */
#include "fuzz_targets.h"

#include <shellapi.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

#include "app/command_line.h"
#include "app/howto_handoff.h"
#include "base/file_utils.h"
#include "base/installer_options.h"
#include "base/outside_text.h"
#include "base/text_utils.h"
#include "config/action_description.h"
#include "config/hub_actions.h"
#include "config/ini_actions.h"
#include "config/plan_context.h"
#include "config/product_selection.h"
#include "config/setup_values.h"
#include "flow/hub_messages.h"
#include "flow/self_update_reply.h"
#include "net/service_endpoints.h"
#include "package/package_config.h"
#include "package/package_config_check.h"
#include "package/package_config_crypto.h"
#include "package/package_config_items.h"
#include "package/sevenzip_extract.h"
#include "package/zip_archive.h"
#include "ui/link_markup.h"

namespace orva::fuzz {

namespace {

std::wstring Utf16Of(const std::string& bytes) {
    // Two bytes make one character in memory order, and an odd last byte is dropped: 5 bytes give
    // 2 characters.
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) std::memcpy(&text[0], bytes.data(), text.size() * 2);
    return text;
}

std::vector<std::wstring> ListFolder(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        // The names are sorted, so CheckAndClear meets stray files in a fixed order.
        if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // An empty input still leaves an empty file; only the write is skipped.
    const bool ok = bytes.empty() || (::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                                  nullptr) && written == bytes.size());
    ::CloseHandle(file);
    return ok;
}

// A text that reaches a path, a registry key or a command line holds no NUL.
std::string CheckText(const char* what, const std::wstring& text) {
    return HasNul(text) ? std::string(what) + " holds a NUL" : std::string();
}

// The invariants of every plan: it ends with its one finish action or is a single error action;
// every download has an address and a plain file name; installs name their file and product
// without NUL; a file to download lands in the work folder.
std::string CheckPlan(const ActionList& actions, const PlanContext& context, bool mayBeEmpty) {
    // Callers pass mayBeEmpty for sources that may yield no actions at all.
    if (actions.empty()) return mayBeEmpty ? std::string() : "the plan is empty";
    size_t finishes = 0;
    for (const Action& action : actions) {
        if (action.type == kActionFinish) ++finishes;
        std::string problem;
        switch (action.type) {
            case kActionDownloadPrerequisite:
            case kActionDownloadPackage:
                if (action.download_data.URL.empty()) return "a download has no address";
                // The first failing action ends the check.
                if (!IsPlainName(action.download_data.Name)) return "a download's file name is not a plain name";
                problem = CheckText("a download's address", action.download_data.URL);
                break;
            case kActionInstallPrerequisite:
            case kActionInstallPackage:
            case kActionUninstall:
                problem = CheckText("an install's file path", action.install_data.FilePath);
                if (problem.empty()) problem = CheckText("an install's uninstall id", action.install_data.uninstallId);
                if (problem.empty()) problem = CheckText("an install's folder", action.install_data.InstallFolder);
                if (problem.empty() && action.type != kActionUninstall && action.install_data.Downloaded &&
                    !StartsWithNoCase(action.install_data.FilePath, context.workFolder + L"\\")) {
                    // The path is cut to 200 characters to keep the message short.
                    problem = "a downloaded file lies outside the work folder: " +
                              WideToUtf8(action.install_data.FilePath.substr(0, 200));
                }
                break;
            default:
                break;
        }
        if (!problem.empty()) return problem;
    }
    // A single configuration-error action is a complete plan without a finish action.
    if (actions.size() == 1 && actions.front().type == kActionConfigurationError) return std::string();
    // With mayBeEmpty, the rules about the finish action are not checked.
    if (mayBeEmpty) return std::string();
    // Exactly one finish action, and it is the last: [download, install, finish] passes, [finish,
    // install] fails.
    if (finishes != 1 || actions.back().type != kActionFinish) return "the plan does not end with its one finish action";
    return std::string();
}

PlanContext FuzzPlanContext(const Scratch& scratch, const ProductSelection& selection) {
    PlanContext context;
    context.localConfigFolder = scratch.File(L"local");
    context.workFolder = scratch.File(L"work");
    context.is64BitWindows = true;
    context.osName = L"10";
    context.silent = true;
    // The context keeps a pointer to the caller's selection, so each run function keeps both in
    // the same scope.
    context.selection = &selection;
    return context;
}

// ---- the targets ---------------------------------------------------------------------------

std::string RunIni(const std::string& input, const Scratch& scratch) {
    const std::wstring path = scratch.File(L"OrvaInstaller.ini");
    // If the input cannot be written it is not tested, and that is no finding.
    if (!WriteBytes(path, input)) return std::string();
    ProductSelection selection;
    const PlanContext context = FuzzPlanContext(scratch, selection);
    SetupValues setup;
    std::wstring installFolder;
    // Besides the plan, this fills setup and installFolder; the folder is checked too.
    const ActionList actions = BuildActionsFromIni(path, context, setup, installFolder);
    std::string problem = CheckPlan(actions, context, false);
    if (problem.empty()) problem = CheckText("the install folder", installFolder);
    return problem;
}

std::string RunDescription(const std::string& input, const Scratch& scratch) {
    const std::wstring text = Utf8ToWide(input);
    for (DescriptionMode mode : {DescriptionMode::Install, DescriptionMode::Uninstall}) {
        // Only a crash or a hang counts here; the parsed result is discarded.
        ParseActionDescription(text, mode);
    }
    ProductSelection selection;
    const PlanContext context = FuzzPlanContext(scratch, selection);
    std::string problem = CheckPlan(BuildActionsFromHub(text, context), context, true);
    // Both the install and the uninstall plan are built from the same text. The first problem
    // wins.
    if (problem.empty()) problem = CheckPlan(BuildUninstallActions(text, context), context, true);
    return problem;
}

std::string RunHubPayload(const std::string& input, const Scratch& scratch) {
    const std::optional<std::wstring> payload = DecodeHubPayload(input.data(), input.size());
    // Bytes that do not decode are no finding.
    if (!payload) return std::string();
    if (payload->find(L'\0') != std::wstring::npos) return "a decoded payload holds a NUL";
    const HubSettings settings = ParseHubSettings(*payload);
    if (settings.installFolder && HasControlCharacter(*settings.installFolder)) return "the install folder holds a control character";
    if (settings.launchFile && HasControlCharacter(*settings.launchFile)) return "the launch file holds a control character";
    ProductSelection selection;
    const PlanContext context = FuzzPlanContext(scratch, selection);
    return CheckPlan(BuildActionsFromHub(*payload, context), context, true);
}

std::string RunUpdateReply(const std::string& input, const Scratch&) {
    SelfUpdateOffer offer;
    const std::wstring origin = L"https://127.0.0.1";
    // Only a reply that offers an update is checked. It is read against a fixed current version
    // and a loopback origin.
    if (ReadUpdateCheckReply(input, L"3.0.2.25", origin, offer) != UpdateCheckOutcome::Update) return std::string();
    if (offer.url.empty()) return "an offer without an address";
    if (!offer.HasDigest()) return "an offer without a digest";
    // The offered address must pass IsTrustedVersionServer for that origin.
    if (!IsTrustedVersionServer(offer.url, origin)) return "an offer from another host";
    if (HasControlCharacter(offer.url) || HasControlCharacter(offer.version)) return "an offer holds a control character";
    return std::string();
}

std::string RunPackageConfig(const std::string& input, const Scratch& scratch) {
    std::string plain;
    // The result is ignored; only a crash or a hang counts.
    DecryptPackageConfig(input, plain);  // any bytes: must not fail badly
    const nlohmann::json document = ParseOutsideJson(input);
    // Input that does not parse to a JSON object stops here without a finding.
    if (document.is_discarded() || !document.is_object()) return std::string();
    CheckPackageConfig(document);
    if (JsonHoldsNul(document)) return std::string();  // the runner refuses such a document whole
    const ConfigVariables variables = BuildConfigVariables(scratch.File(L"orvapack.bin"), document);
    for (const char* section : {"beforeinstall", "afterinstall", "beforeuninstall", "afteruninstall", "registry",
                                "registertype", "regsvr32", "firewall", "service"}) {
        const nlohmann::json* items = ConfigSection(document, section);
        if (items == nullptr) continue;
        for (const nlohmann::json& item : *items) {
            if (!item.is_object()) continue;
            // Every key of every item in these sections is read through each accessor. Only the
            // size of the expanded text is checked.
            for (auto it = item.begin(); it != item.end(); ++it) {
                const char* key = it.key().c_str();
                const std::wstring text = ItemText(item, key, variables);
                // 64u << 20 is 67,108,864 characters.
                if (text.size() > (64u << 20)) return "an expanded text grew beyond 64 Mi characters";
                ItemRawText(item, key);
                ItemBool(item, key);
                ItemNumber(item, key, 0);
                ItemTextList(item, key, variables, true);
            }
        }
    }
    return std::string();
}

// The input archive lies in the scratch root, so it alone is allowed there besides "out".
std::string CheckExtraction(const Scratch& scratch) { return scratch.CheckAndClear({L"archive.zip"}); }

std::string RunZip(const std::string& input, const Scratch& scratch) {
    const std::wstring archive = scratch.File(L"archive.zip");
    if (!WriteBytes(archive, input)) return std::string();
    unsigned long length = 0;
    // The in-memory reader works on the bytes themselves; the length it finds is not used.
    ReadFirstZipEntry(input.data(), input.size(), length);
    std::vector<std::wstring> list;
    const std::wstring all = L"*";
    ExtractZip(archive, std::wstring(), &list, &all, nullptr);
    ExtractZip(archive, scratch.out(), nullptr, nullptr, nullptr);
    // One check covers both calls above.
    std::string problem = CheckExtraction(scratch);
    if (!problem.empty()) return problem;
    // The list is emptied so the third call starts without entries from the first.
    list.clear();
    const std::wstring rename = L"renamed";
    ExtractZip(archive, scratch.out(), &list, nullptr, &rename);
    return CheckExtraction(scratch);
}

// The build's 7z.dll, read once (a path of the build machine, seen through Wine's drive Z:).
const LibraryImage& SevenZipLibrary() {
    // The library is read once per process. A missing file leaves the bytes empty, and every 7zip
    // run then reports that.
    static const std::string bytes = [] {
        std::wstring path = L"Z:" + Utf8ToWide(ORVA_FUZZ_7Z_DLL);
        // The build path is written with forward slashes; after the Z: prefix, "/build/7z.dll"
        // becomes "Z:\build\7z.dll".
        std::replace(path.begin(), path.end(), L'/', L'\\');
        std::string content;
        ReadFileBytes(path, content);
        return content;
    }();
    // The image points into the static bytes, so it stays valid for the whole run.
    static const LibraryImage image{bytes.data(), bytes.size()};
    return image;
}

std::string RunSevenZip(const std::string& input, const Scratch& scratch) {
    // The same file name as the zip target, so CheckExtraction's allowance covers it.
    const std::wstring archive = scratch.File(L"archive.zip");
    if (!WriteBytes(archive, input)) return std::string();
    std::vector<std::wstring> tops;
    if (SevenZipLibrary().size == 0) return "the 7-Zip library of the build is missing";
    ExtractWith7ZipUsing(SevenZipLibrary(), archive, scratch.out(), tops, false);
    return CheckExtraction(scratch);
}

std::string RunLinkMarkup(const std::string& input, const Scratch&) {
    const std::wstring label = Utf16Of(input);
    const LinkLabelParts parts = SplitLinkLabel(label);
    // The lead, link and tail parts joined must equal the label with its tags removed.
    if (parts.lead + parts.link + parts.tail != StripLinkTags(label)) return "the parts differ from the label without tags";
    return std::string();
}

std::string RunCommandLine(const std::string& input, const Scratch&) {
    // A fixed program name comes first, so args[0] is that name as on a real command line and the
    // fuzzed text starts at the second token.
    const std::wstring line = L"OrvaInstaller.exe " + Utf16Of(input);
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> args;
    for (int i = 0; argv != nullptr && i < count; ++i) args.emplace_back(argv[i]);
    // The array from CommandLineToArgvW is freed once its strings are copied.
    if (argv != nullptr) ::LocalFree(argv);
    InstallerOptions options;
    int hubWindow = 0;
    ProductSelection selection;
    ParseArguments(args, options, hubWindow, selection);
    // The installer id must be a plain folder name.
    if (!IsPlainName(options.installerId)) return "the installer id is not a plain folder name";
    std::string problem = CheckText("the install path", options.installPath);
    if (problem.empty()) problem = CheckText("the target product", options.targetProduct);
    return problem;
}

std::string RunClipboard(const std::string& input, const Scratch&) {
    InstallerOptions options;
    ParseHowToHandOver(Utf16Of(input), options);
    // The same bytes are read as UTF-16 and then as UTF-8 into the same options. The three texts
    // are checked after both reads.
    ParseHowToHandOver(Utf8ToWide(input), options);
    for (const std::wstring* text : {&options.howToAppName, &options.howToUsecaseId, &options.howToStartApp}) {
        if (HasNul(*text)) return "a how-to text holds a NUL";
    }
    return std::string();
}

// Zip archives made with the installer's own writer: a few small files, one of them empty.
std::vector<std::string> MadeZipSeeds(const Scratch& scratch) {
    // The seed files are made in the scratch folder and deleted once the archives are read back.
    const std::wstring folder = scratch.File(L"seedfiles");
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> files;
    const std::pair<const wchar_t*, std::string> contents[] = {
        {L"readme.txt", "Orva Music Studio\r\n"},
        {L"empty.dat", ""},
        {L"program.bin", std::string(3000, 'x') + "MZ\x90\x00"},
    };
    for (const auto& [name, bytes] : contents) {
        files.push_back(folder + L"\\" + name);
        WriteBytes(files.back(), bytes);
    }
    std::vector<std::string> seeds;
    const std::wstring archive = scratch.File(L"seed.zip");
    // Two archives are made: one with the first file only and one with all three. If CreateZip
    // fails, that archive is skipped.
    for (size_t count : {size_t{1}, files.size()}) {
        if (CreateZip(archive, std::vector<std::wstring>(files.begin(), files.begin() + count)) != 0) continue;
        std::string bytes;
        if (ReadFileBytes(archive, bytes)) seeds.push_back(bytes);
    }
    ::DeleteFileW(archive.c_str());
    DeleteTree(folder);
    return seeds;
}

// Pieces the mutator can splice into inputs. The markup and command-line tokens are written with
// two bytes per character, because those targets read their input through Utf16Of.
const std::vector<std::string> kIniTokens = {"[", "]", "=", "\r\n", ";", "[setup]\r\n", "[action_x]\r\n",
                                             "url=", "filename=", "md5=", "size=", "uninstallid=", "mainfile=",
                                             "displayname=", "..\\", "\xFF\xFE", "\xEF\xBB\xBF", "yes"};
const std::vector<std::string> kJsonTokens = {"{", "[", "{\"a\":", "\"", ":", ",", "}", "]", "\\u0000", "\\ud800",
                                              "null", "true", "1e999", "-0", "18446744073709551616", "\"id\":",
                                              "\"uninstallid\":", "\"installfolder\":", "\"url\":", "\"filename\":"};
const std::vector<std::string> kZipTokens = {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4),
                                             std::string("PK\x05\x06", 4), std::string("PK\x06\x06", 4),
                                             "..\\", "../", "C:\\", "\\\\?\\", std::string("\xFF\xFF\xFF\xFF", 4),
                                             std::string("\x00\x00\x00\x00", 4)};
const std::vector<std::string> kMarkupTokens = {std::string("<\0A\0>\0", 6), std::string("<\0/\0A\0>\0", 8),
                                                std::string("<\0a\0>\0", 6), std::string("<\0", 2),
                                                std::string(">\0", 2)};
const std::vector<std::string> kCommandTokens = {
    std::string(" \0/\0s\0i\0l\0e\0n\0t\0", 16), std::string(" \0/\0i\0n\0s\0t\0a\0l\0l\0i\0d\0 \0", 24),
    std::string("\"\0", 2), std::string("\\\0", 2), std::string(" \0", 2), std::string(".\0.\0", 4),
    std::string(" \0/\0e\0x\0c\0l\0u\0d\0e\0a\0p\0p\0 \0", 26)};

}  // namespace

const std::vector<Target>& Targets() {
    // The fields are the name, the tokens, the time limit in ms, the run function and the seed
    // maker. Only zip and 7zip make their own seeds; they share the zip tokens and get 10000 ms,
    // and the others get 5000 ms.
    static const std::vector<Target> targets = {
        {"ini", kIniTokens, 5000, &RunIni, nullptr},
        {"description", kJsonTokens, 5000, &RunDescription, nullptr},
        {"hub", kJsonTokens, 5000, &RunHubPayload, nullptr},
        {"update", kJsonTokens, 5000, &RunUpdateReply, nullptr},
        {"orvapack", kJsonTokens, 5000, &RunPackageConfig, nullptr},
        {"zip", kZipTokens, 10000, &RunZip, &MadeZipSeeds},
        {"7zip", kZipTokens, 10000, &RunSevenZip, &MadeZipSeeds},
        {"markup", kMarkupTokens, 5000, &RunLinkMarkup, nullptr},
        {"cmdline", kCommandTokens, 5000, &RunCommandLine, nullptr},
        {"clipboard", kJsonTokens, 5000, &RunClipboard, nullptr},
    };
    return targets;
}

const Target* FindTarget(const std::string& name) {
    for (const Target& target : Targets()) {
        // Names are compared exactly; an unknown name gives nullptr.
        if (name == target.name) return &target;
    }
    return nullptr;
}

// ---- scratch folder --------------------------------------------------------------------------

std::wstring FuzzTempFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    // The buffer holds the length the call returns, and a failed call gives an empty folder. The
    // trailing backslash is removed so that PathJoin adds its own.
    std::wstring folder(buffer, ::GetTempPathW(MAX_PATH, buffer));
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

Scratch::Scratch(const std::wstring& name) {
    // The process id keeps parallel runs apart: target "ini" in process 1234 uses
    // "orva-fuzz-ini-1234" in the temp folder. A leftover folder of that name is deleted first.
    path_ = PathJoin(FuzzTempFolder(), L"orva-fuzz-" + name + L"-" + std::to_wstring(::GetCurrentProcessId()));
    DeleteTree(path_);
    N_CreateFolder(path_);
    N_CreateFolder(out());
}

// Everything the target wrote goes away with the scratch object.
Scratch::~Scratch() { DeleteTree(path_); }

std::string Scratch::CheckAndClear(const std::vector<std::wstring>& ownFiles) const {
    std::string problem;
    for (const std::wstring& name : ListFolder(path_)) {
        // Every other entry is reported, the last one's name winning, and removed. Both deletes
        // are called so that folders and files alike go.
        if (name == L"out" || std::find(ownFiles.begin(), ownFiles.end(), name) != ownFiles.end()) continue;
        problem = "written outside the output folder: " + WideToUtf8(name);
        DeleteTree(PathJoin(path_, name));
        ::DeleteFileW(PathJoin(path_, name).c_str());
    }
    // "out" is emptied and made again, so each input starts with an empty output folder.
    DeleteTree(out());
    N_CreateFolder(out());
    return problem;
}

}  // namespace orva::fuzz
