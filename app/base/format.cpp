/*
 * Expands percent verbs against arguments that the header's templates have already turned into Arg
 * variants, and quotes texts for display. One pass over the format consumes the arguments from
 * left to right, each written through valueText or quote. A verb that does not fit is marked in
 * the output instead of failing, and surplus arguments are ignored.
 */
#include "base/format.h"

#include "base/utf8.h"

#include <cstdio>

namespace tolvarin::base {

namespace {

// `digits` is a minimum width filled with zeros. The callers here pass two-character prefixes and
// at most four digits, which fits buf.
void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%0*x", prefix, digits, value);
    out += buf;
}

std::string valueText(const fmtdetail::Arg& arg) {
    struct Visitor {
        std::string operator()(std::string_view s) const { return std::string(s); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::uint64_t v) const { return std::to_string(v); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
    };
    return std::visit(Visitor{}, arg);
}

} // namespace

std::string quote(std::string_view text) {
    std::string out = "\"";
    forEachCodePoint(
        text,
        [&](char32_t cp, std::string_view bytes) {
            if (const std::string_view escape = shortEscape(cp); !escape.empty())
                out += escape;
            else if (cp == '\a')
                out += "\\a";
            else if (cp == '\v')
                out += "\\v";
            else if (cp < 0x20 || cp == 0x7F)
                appendHex(out, "\\x", static_cast<unsigned>(cp), 2);
            else if (cp >= 0x80 && cp < 0xA0)
                appendHex(out, "\\u", static_cast<unsigned>(cp), 4);
            else
                out.append(bytes);
        },
        [&](unsigned char byte) { appendHex(out, "\\x", byte, 2); });
    out += '"';
    return out;
}

namespace fmtdetail {

std::string formatArgs(std::string_view format, const std::vector<Arg>& args) {
    std::string out;
    out.reserve(format.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A percent sign that ends the format has no verb and is copied as it is: "100%" stays
        // "100%".
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char verb = format[++i];
        if (verb == '%') {
            out += '%';
            continue;
        }
        // "%d/%d" with the single argument 3 gives "3/%!d(MISSING)".
        if (next >= args.size()) {
            out += "%!";
            out += verb;
            out += "(MISSING)";
            continue;
        }
        // An unknown verb uses up its argument too, which keeps the later ones aligned: "%x %s"
        // with 5 and "a" gives "%!x(5) a".
        const Arg& arg = args[next++];
        switch (verb) {
        case 'q':
            if (auto* s = std::get_if<std::string_view>(&arg))
                out += quote(*s);
            else
                out += valueText(arg);
            break;
        // These verbs are interchangeable: the argument's own type decides the text, so %d prints
        // a string unchanged.
        case 's':
        case 'd':
        case 'v':
        case 't':
            out += valueText(arg);
            break;
        default:
            out += "%!";
            out += verb;
            out += '(' + valueText(arg) + ')';
        }
    }
    return out;
}

} // namespace fmtdetail

} // namespace tolvarin::base
