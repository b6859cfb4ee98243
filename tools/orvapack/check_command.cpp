// check: a package configuration document against the sections and keys the installer runs.
#include <nlohmann/json.hpp>

#include "commands.h"
#include "console.h"
#include "package/package_config_check.h"
#include "base/text_utils.h"
#include "base/outside_text.h"

namespace orvapack {

// The exit code is kUsage unless there is exactly one argument. It is kFailed when the file cannot
// be loaded, is not JSON, or has any reported problem. It is kDone only when CheckPackageConfig
// returns an empty list.
int CheckCommand(const Arguments& arguments) {
    if (arguments.size() != 1) {
        Err(L"usage: orvapack check <document.json | orvapack.bin>\n");
        return kUsage;
    }
    std::string text;
    if (!LoadDocumentText(arguments[0], text)) return kFailed;
    const nlohmann::json document = orva::ParseOutsideJson(text);
    if (document.is_discarded()) {
        Out(arguments[0] + L": not JSON; the installer refuses it\n");
        return kFailed;
    }
    const std::vector<orva::ConfigProblem> problems = orva::CheckPackageConfig(document);
    for (const orva::ConfigProblem& problem : problems) {
        // An empty path marks a problem at the document root. It is printed as "/" so that every
        // line starts with a location.
        const std::wstring path = problem.path.empty() ? L"/" : orva::Utf8ToWide(problem.path);
        Out(path + L": " + orva::Utf8ToWide(problem.message) + L"\n");
    }
    if (problems.empty()) {
        Out(arguments[0] + L": ok\n");
        return kDone;
    }
    Out(arguments[0] + L": " + std::to_wstring(problems.size()) + L" problem(s)\n");
    return kFailed;
}

}  // namespace orvapack
