// orvapack: makes and checks package configuration files with the installer's own key, shows
// the plan an installer configuration file gives on this machine, and a program's signature.
#include <windows.h>

#include "commands.h"
#include "console.h"

namespace {

// One help text serves every case. It goes to stderr with exit 2 when the command is missing or
// unknown, and to stdout with exit 0 for help.
constexpr wchar_t kUsage[] =
    L"orvapack: package configuration files of the Orva Installer\n"
    L"\n"
    L"  orvapack encrypt [/raw] <document.json> [<output>]\n"
    L"      Encrypts a JSON document into \"orvapack.bin\" with the installer's key. <output> is a file,\n"
    L"      or a folder that gets orvapack.bin; without it, orvapack.bin in the current folder.\n"
    L"      The document must be a JSON object (problems found by check are shown as warnings);\n"
    L"      /raw encrypts any bytes as they are (for testing how the installer refuses them).\n"
    L"  orvapack decrypt <orvapack.bin> [<document.json>]\n"
    L"      Decrypts into the file, or to standard output.\n"
    L"  orvapack check <document.json | orvapack.bin>\n"
    L"      Reports unknown sections and keys, missing keys and wrong types with their JSON path.\n"
    L"  orvapack plan <OrvaInstaller.ini> [/os <name>] [/32 | /64]\n"
    L"      Prints the action list the installer configuration file gives on this machine\n"
    L"      (or for the given Windows version name and bitness).\n"
    L"  orvapack verify <file>\n"
    L"      Prints whether the program's Authenticode signature is intact, its signer and the SHA-256\n"
    L"      of the signer's public key, which a self-update must share with the running installer.\n"
    L"\n"
    L"Exit codes: 0 done, 1 failed or problems found, 2 wrong arguments.\n";

}  // namespace

// Only the first argument selects the command, and its return value becomes the process exit code.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        orvapack::Err(kUsage);
        return orvapack::kUsage;
    }
    const std::wstring command = argv[1];
    // Each command receives argv[2] onward. For example, "orvapack check a.json" passes just
    // "a.json". With nothing after the command the list is empty, and each command reports its own
    // usage.
    const orvapack::Arguments arguments(argv + 2, argv + argc);
    if (command == L"encrypt") return orvapack::EncryptCommand(arguments);
    if (command == L"decrypt") return orvapack::DecryptCommand(arguments);
    if (command == L"check") return orvapack::CheckCommand(arguments);
    if (command == L"plan") return orvapack::PlanCommand(arguments);
    if (command == L"verify") return orvapack::VerifyCommand(arguments);
    // Command names are compared case-sensitively, so "Check" falls through to the unknown-command
    // error.
    if (command == L"help" || command == L"/?" || command == L"--help") {
        orvapack::Out(kUsage);
        return orvapack::kDone;
    }
    orvapack::Err(L"orvapack: unknown command \"" + command + L"\"\n\n" + kUsage);
    return orvapack::kUsage;
}
