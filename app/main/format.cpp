/*
 * Expands a format text with % verbs into a string, taking the arguments in order from a list of
 * variants. For %q, text is decoded one UTF-8 sequence at a time, so that valid characters are
 * copied whole while control characters and stray bytes become escapes. A mistake in the format
 * does not stop the expansion; it leaves a %! marker in the result.
 */
#include "main/format.h"

#include <charconv>
#include <cstdio>

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the bytes are not valid UTF-8.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    // The smallest code point that needs this many bytes; anything below it is an overlong form.
    // C0 AF decodes to 0x2F, under 0x80, and is refused.
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Besides overlong forms, this refuses values past the end of Unicode and the surrogate range,
    // which UTF-8 may not encode.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%0*x", prefix, digits, value);
    out += buf;
}

// The type held by the variant decides the text, not the verb, so a bool gives true or false even
// under %d.
std::string valueText(const fmtdetail::Arg& arg) {
    struct Visitor {
        std::string operator()(std::string_view s) const { return std::string(s); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::uint64_t v) const { return std::to_string(v); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double d) const {
            char buf[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double; it adds no terminating zero, hence the length taken from r.ptr.
            auto r = std::to_chars(buf, buf + sizeof buf, d);
            return std::string(buf, r.ptr);
        }
    };
    return std::visit(Visitor{}, arg);
}

} // namespace

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t len = utf8Sequence(text, i, cp);
        // Only the one bad byte is escaped and decoding resumes at the next, so a damaged sequence
        // cannot swallow the valid character after it.
        if (len == 0) {
            appendHex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
            ++i;
            continue;
        }
        switch (cp) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        default:
            if (cp < 0x20 || cp == 0x7F)
                appendHex(out, "\\x", static_cast<unsigned>(cp), 2);
            else if (cp >= 0x80 && cp < 0xA0)
                appendHex(out, "\\u", static_cast<unsigned>(cp), 4);
            else
                out.append(text.substr(i, len));
        }
        i += len;
    }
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
        // A lone % at the very end has no verb to read and is copied as it is.
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char verb = format[++i];
        if (verb == '%') {
            out += '%';
            continue;
        }
        // Checked after %%, which uses up no argument. "%s %d" with the single argument "a" gives
        // "a %!d(MISSING)".
        if (next >= args.size()) {
            out += "%!";
            out += verb;
            out += "(MISSING)";
            continue;
        }
        const Arg& arg = args[next++];
        switch (verb) {
        case 'q':
            if (auto* s = std::get_if<std::string_view>(&arg))
                out += quote(*s);
            else
                out += valueText(arg);
            break;
        case 's':
        case 'd':
        case 'v':
        case 't':
            out += valueText(arg);
            break;
        // An unknown verb still consumes its argument, so the later verbs keep theirs: %x with 5
        // gives "%!x(5)".
        default:
            out += "%!";
            out += verb;
            out += '(' + valueText(arg) + ')';
        }
    }
    return out;
}

} // namespace fmtdetail
