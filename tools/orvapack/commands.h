// The tool's commands. Each takes the arguments after the command name and returns the exit
// code: 0 done, 1 failed (or problems found), 2 wrong arguments.
#pragma once

#include <string>
#include <vector>

namespace orvapack {

using Arguments = std::vector<std::wstring>;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int EncryptCommand(const Arguments& arguments);
int DecryptCommand(const Arguments& arguments);
int CheckCommand(const Arguments& arguments);
int PlanCommand(const Arguments& arguments);
int VerifyCommand(const Arguments& arguments);

// The document of a file: "orvapack.bin" (by name, as the installer decides) is decrypted, any
// other file is read as UTF-8 JSON. False with a message on stderr when it cannot be read.
bool LoadDocumentText(const std::wstring& path, std::string& text);

}  // namespace orvapack
