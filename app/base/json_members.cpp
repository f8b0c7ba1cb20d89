/*
 * Cuts a JSON object into member slices in one forward pass. objectMembers walks the outer object
 * itself and lets Scanner check each key and step over each value, so the text between two
 * positions is the value. A false from Scanner ends the whole split, since the position is not put
 * back. The returned values point into the caller's text, which must outlive them; only keys
 * holding a backslash go through parseJson.
 */
#include "base/json_members.h"

#include "base/json_read.h"

#include <cstddef>

namespace tolvarin::base {

namespace {
// Containers nest at most this deep; deeper text is refused rather than walked.
constexpr std::size_t kMaxDepth = 512;

// Checks grammar without building anything. On success a method leaves pos_ just after what it
// matched; on failure pos_ may stand in the middle of a token.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool atEnd() const { return pos_ == text_.size(); }
    bool take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::size_t pos() const { return pos_; }

    // A string starting at the current position; `escaped` tells whether it holds a backslash.
    bool string(bool& escaped) {
        escaped = false;
        if (!take('"'))
            return false;
        while (pos_ < text_.size()) {
            // Read as unsigned, because with a signed char the bytes of non-ASCII UTF-8 would be
            // negative and fail the control character test below.
            const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            // The character after the backslash is consumed here, so an escaped quote does not end
            // the string.
            escaped = true;
            if (pos_ >= text_.size())
                return false;
            const char e = text_[pos_++];
            if (e == 'u') {
                // Only the four hex digits are checked; surrogates are not paired up.
                for (int i = 0; i < 4; ++i, ++pos_)
                    if (pos_ >= text_.size() || !isHex(text_[pos_]))
                        return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }

    // Any JSON value, containers included (walked without recursion).
    bool value() {
        // An explicit stack in place of recursion, so nested input cannot exhaust the call stack.
        // For [1,{}] the bracket is pushed, 1 and the comma are passed, {} counts as a finished
        // value, and the final bracket empties the stack.
        std::string containers; // '{' or '[' for each open container
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size())
                return false;
            const char c = text_[pos_];
            if (c == '{' || c == '[') {
                // Counts the containers already open within this value: 512 levels pass, and one
                // more opening bracket is refused even if its container is empty. The object that
                // objectMembers walks is not counted.
                if (containers.size() >= kMaxDepth)
                    return false;
                ++pos_;
                skipSpace();
                // An empty container is complete at once and is never pushed; it is followed up
                // like a scalar.
                if (take(c == '{' ? '}' : ']')) {
                    if (!afterValue(containers))
                        return false;
                } else {
                    // The next round of the loop expects a value, so an object's first key and
                    // colon must be read before it.
                    containers.push_back(c);
                    if (c == '{' && !memberKey())
                        return false;
                    continue;
                }
            } else if (!scalar() || !afterValue(containers)) {
                return false;
            }
            if (done_) {
                // Cleared for the next call: the same scanner reads the value of each member in
                // turn.
                done_ = false;
                return true;
            }
        }
    }

private:
    static bool isHex(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::size_t digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_]))
            ++pos_;
        return pos_ - start;
    }

    bool number() {
        take('-');
        // A leading zero stands alone. In "01" only the 0 is taken, and the caller then refuses
        // the 1, which is neither a comma nor a closing bracket.
        if (take('0')) {
        } else if (digits() == 0) {
            return false;
        }
        // A point must be followed by a digit, so "1." is refused; the exponent below has the same
        // rule.
        if (take('.') && digits() == 0)
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (digits() == 0)
                return false;
        }
        return true;
    }

    bool literal(std::string_view word) {
        // substr stops at the end of the text, so a word cut short compares unequal without
        // reading past the end.
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    bool scalar() {
        bool escaped = false;
        // Needs a character at pos_, which value() has checked. Anything that starts no other
        // scalar falls to number(), which refuses it; this is also how the trailing comma of [1,]
        // is caught.
        switch (text_[pos_]) {
        case '"':
            return string(escaped);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // The key of an object member and its colon.
    bool memberKey() {
        skipSpace();
        bool escaped = false;
        if (!string(escaped))
            return false;
        skipSpace();
        return take(':');
    }

    // After a value inside `containers`: a comma and the next element, or closing brackets. Sets done_ when
    // the outermost value is complete.
    bool afterValue(std::string& containers) {
        for (;;) {
            // Returns before looking at what follows, so the comma or brace after a member's value
            // is left for objectMembers.
            if (containers.empty()) {
                done_ = true;
                return true;
            }
            skipSpace();
            if (take(',')) {
                // An array's next element is read by the loop in value(), while an object first
                // needs its key.
                return containers.back() == '{' ? memberKey() : true;
            }
            if (!take(containers.back() == '{' ? '}' : ']'))
                return false;
            // A closed container is itself a finished value of the one around it, so the loop goes
            // on and can close several in a row, as in "]]}".
            containers.pop_back();
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

JsonMemberText memberOf(std::string_view keyText, bool escaped, std::string_view value) {
    // keyText still has its quotes, which string() has matched, so it is at least two characters
    // long.
    const std::string_view inner = keyText.substr(1, keyText.size() - 2);
    if (!escaped)
        return JsonMemberText{std::string(inner), true, value};
    const Json decoded = parseJson(keyText);
    if (!decoded.is_string())
        return JsonMemberText{std::string(), false, value};
    return JsonMemberText{decoded.get<std::string>(), true, value};
}
} // namespace

std::optional<std::vector<JsonMemberText>> objectMembers(std::string_view text) {
    Scanner scan(text);
    std::vector<JsonMemberText> members;
    scan.skipSpace();
    if (!scan.take('{'))
        return std::nullopt;
    scan.skipSpace();
    // An empty object gives an empty list, which callers can tell from the nullopt of malformed
    // text.
    if (!scan.take('}')) {
        for (;;) {
            scan.skipSpace();
            // The slice begins at the opening quote because parseJson needs a whole string
            // literal.
            const std::size_t keyStart = scan.pos();
            bool escaped = false;
            if (!scan.string(escaped))
                return std::nullopt;
            const std::string_view keyText = text.substr(keyStart, scan.pos() - keyStart);
            scan.skipSpace();
            if (!scan.take(':'))
                return std::nullopt;
            scan.skipSpace();
            const std::size_t valueStart = scan.pos();
            if (!scan.value())
                return std::nullopt;
            members.push_back(memberOf(keyText, escaped, text.substr(valueStart, scan.pos() - valueStart)));
            scan.skipSpace();
            if (scan.take('}'))
                break;
            // After a comma the loop demands another key, so {"a":1,} is refused.
            if (!scan.take(','))
                return std::nullopt;
        }
    }
    scan.skipSpace();
    // Text after the closing brace makes the whole input invalid, even though the members have
    // been read.
    if (!scan.atEnd())
        return std::nullopt;
    return members;
}

} // namespace tolvarin::base
