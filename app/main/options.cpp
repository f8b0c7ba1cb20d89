/*
 * Reads the argument list from left to right into an outcome that says whether to run, show the
 * help or report an error, and builds the matching usage text. The first error or help request
 * ends the reading at once, so whatever follows it is not looked at. A repeated option overwrites
 * its earlier value.
 */
#include "main/options.h"

#include "base/format.h"

namespace tolvarin::main {

namespace {
ParseOutcome failure(std::string line) {
    ParseOutcome out;
    out.kind = ParseOutcome::Kind::Error;
    out.errorLine = std::move(line);
    return out;
}

// The return value says whether the text was recognised; the boolean itself goes into value, which
// stays untouched on failure. Only these exact spellings count, so "tRUE" or "yes" fails.
bool parseBool(const std::string& text, bool& value) {
    static const char* const kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
    static const char* const kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
    for (const char* t : kTrue)
        if (text == t)
            return value = true, true;
    for (const char* f : kFalse)
        if (text == f)
            return value = false, true;
    return false;
}
} // namespace

ParseOutcome parseOptions(const std::vector<std::string>& args, const std::string& defaultApi,
                          bool offerUninstall) {
    ParseOutcome out;
    out.options.api = defaultApi;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" counts as a non-option too.
        if (arg.size() < 2 || arg[0] != '-')
            break; // the first non-option ends the options; it and the rest are ignored
        std::size_t dashes = 1;
        if (arg[1] == '-') {
            dashes = 2;
            if (arg.size() == 2)
                break; // "--" ends the options
        }
        std::string name = arg.substr(dashes);
        // Catches what remains after at most two dashes are removed: "---once" leaves "-once", and
        // "-=x" has no name.
        if (name.empty() || name[0] == '-' || name[0] == '=')
            return failure(base::format("bad flag syntax: %s", arg));
        std::string value;
        bool hasValue = false;
        // Only the first equals sign splits, so "-api=a=b" gives the value "a=b".
        if (const std::size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        if (name == "h" || name == "help") {
            out.kind = ParseOutcome::Kind::Help;
            return out;
        }
        if (name == "once" || (offerUninstall && name == "uninstall")) {
            // A bare flag means true, and a value is accepted only after an equals sign. In "-once
            // false" the flag is turned on and "false" then ends the options.
            bool on = true;
            if (hasValue && !parseBool(value, on))
                return failure(base::format("invalid boolean value %q for -%s: parse error", value, name));
            (name == "once" ? out.options.once : out.options.uninstall) = on;
        } else if (name == "api") {
            // Without an equals sign the next argument is taken whatever it looks like: "-api
            // -once" sets the address to "-once". "-api=" counts as a value and sets it to empty
            // text.
            if (!hasValue) {
                if (i + 1 >= args.size())
                    return failure(base::format("flag needs an argument: -%s", name));
                value = args[++i];
            }
            out.options.api = value;
        } else {
            return failure(base::format("flag provided but not defined: -%s", name));
        }
    }
    return out;
}

std::string usageText(const std::string& defaultApi, bool offerUninstall) {
    std::string text = base::format("Usage of TolvarinApp:\n"
                                    "  -api string\n"
                                    "    \tadresse de l'API (default %q)\n"
                                    "  -once\n"
                                    "    \tune synchro puis quitter\n",
                                    defaultApi);
    if (offerUninstall)
        text += "  -uninstall\n"
                "    \tdésinstaller Tolvarin (programme, raccourcis, lancement avec Windows)\n";
    return text;
}

} // namespace tolvarin::main
