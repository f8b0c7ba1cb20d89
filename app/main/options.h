#pragma once
// The command-line options: -once, -api and, where the program installs itself (Windows), -uninstall; with
// one or two leading dashes.
#include <string>
#include <vector>

namespace tolvarin::main {

struct Options {
    bool once = false;
    std::string api;
    bool uninstall = false;
};

struct ParseOutcome {
    enum class Kind { Run, Help, Error } kind = Kind::Run;
    Options options;
    std::string errorLine; // for Kind::Error, without line end
};

// `offerUninstall`: whether -uninstall is an option of this build (elsewhere it is not defined).
ParseOutcome parseOptions(const std::vector<std::string>& args, const std::string& defaultApi,
                          bool offerUninstall = false);

// The usage text: each option, its description and, for -api, its default; -uninstall only when offered.
std::string usageText(const std::string& defaultApi, bool offerUninstall = false);

} // namespace tolvarin::main
