#pragma once
// Message formatting for log lines and messages: %s %d %v %q %t, and %% for a percent sign.
//   %s  a text unchanged            %d  a decimal integer
//   %v  a value's default text (an error prints its message, a boolean true or false)
//   %q  a text in double quotes with backslash escapes
//   %t  true or false
#include "base/error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tolvarin::base {

namespace fmtdetail {
using Arg = std::variant<std::string_view, std::int64_t, std::uint64_t, bool>;

inline Arg toArg(std::string_view s) {
    return s;
}
inline Arg toArg(const std::string& s) {
    return std::string_view(s);
}
inline Arg toArg(const char* s) {
    return std::string_view(s ? s : "");
}
inline Arg toArg(const Error& e) {
    return std::string_view(e.message);
}
inline Arg toArg(bool b) {
    return b;
}
// Nothing the program says needs a fraction; leaving them out keeps floating-point formatting out of the exe.
Arg toArg(double) = delete;
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>) Arg toArg(T v) {
    return static_cast<std::int64_t>(v);
}
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>) Arg toArg(T v) {
    return static_cast<std::uint64_t>(v);
}

std::string formatArgs(std::string_view format, const std::vector<Arg>& args);
} // namespace fmtdetail

// A text in double quotes: quote, backslash and control characters escaped, printable non-ASCII kept,
// bytes that are not valid UTF-8 written as \xNN.
std::string quote(std::string_view text);

template <class... Args> std::string format(std::string_view fmt, const Args&... args) {
    return fmtdetail::formatArgs(fmt, std::vector<fmtdetail::Arg>{fmtdetail::toArg(args)...});
}

// An error whose message is formatted.
template <class... Args> Error errorf(std::string_view fmt, const Args&... args) {
    return Error{format(fmt, args...)};
}

} // namespace tolvarin::base
