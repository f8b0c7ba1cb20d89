#include "platform/processes/command_line.h"

namespace tolvarin::platform {
namespace {
bool needsQuotes(std::string_view argument) {
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
}
} // namespace

std::string quoteWindowsArgument(std::string_view argument) {
    if (!needsQuotes(argument))
        return std::string(argument);
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n backslashes give n; one more makes the quote a literal character.
            out.append(2 * backslashes + 1, '\\');
            out += '"';
        } else {
            out.append(backslashes, '\\');
            out += c;
        }
        backslashes = 0;
    }
    // The closing quote follows: backslashes before it are doubled so that it stays a closing quote.
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

std::string windowsArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += quoteWindowsArgument(arguments[i]);
    }
    return line;
}

std::string windowsCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
    std::string line = "\"";
    line += program;
    line += '"';
    if (!arguments.empty()) {
        line += ' ';
        line += windowsArguments(arguments);
    }
    return line;
}
} // namespace tolvarin::platform
