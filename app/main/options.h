#pragma once
// The command-line options: -once and -api, with one or two leading dashes.
#include <string>
#include <vector>

namespace tolvarin::main {

struct Options {
    bool once = false;
    std::string api;
};

struct ParseOutcome {
    enum class Kind { Run, Help, Error } kind = Kind::Run;
    Options options;
    std::string errorLine; // for Kind::Error, without line end
};

ParseOutcome parseOptions(const std::vector<std::string>& args, const std::string& defaultApi);

// The usage text: each option, its description and, for -api, its default.
std::string usageText(const std::string& defaultApi);

} // namespace tolvarin::main
