#pragma once
// Error values: operations that can fail return a French message instead of throwing. Status and Result read
// the same way: ok() is success, error() the failure. Both are [[nodiscard]], so a failure cannot be dropped
// by accident; a deliberate drop is written `(void)`.
#include <string>
#include <utility>
#include <variant>

namespace tolvarin {

// What a caller may need to tell apart without reading the message. The file calls of app/platform set it;
// most errors have none.
enum class ErrorKind {
    None,
    NotFound, // the path, or a folder on the way to it, does not exist
    Held,     // another program holds the file for a moment: worth trying again later
};

// Built as Error{message}, or with base::errorf (base/format.h) when the message is formatted.
struct Error {
    std::string message;
    ErrorKind kind = ErrorKind::None;
};

// The outcome of an operation that produces nothing: success (default) or an error.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : failed_(true), error_(std::move(error)) {}

    bool ok() const { return !failed_; }
    const Error& error() const { return error_; }

private:
    bool failed_ = false;
    Error error_;
};

// A value or an error, for operations that produce something.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    // By value rather than T&&: given a reference, GCC 12 at -O3 reports the payload of an optional moved out
    // of a Result as maybe-uninitialized (GCC bug 80635, a false positive) wherever TOLVARIN_TRY_ASSIGN
    // declares one. The extra move is a few words copied.
    T value() && { return std::get<0>(std::move(v_)); }
    const Error& error() const { return std::get<1>(v_); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, Error> v_;
};

} // namespace tolvarin

// Returns the error of a failed Status or Result from the enclosing function (whose result is a Status or a
// Result), and goes on otherwise.
#define TOLVARIN_TRY(expr)                                                                                   \
    do {                                                                                                     \
        if (auto&& tolvarin_try_outcome = (expr); !tolvarin_try_outcome.ok())                                \
            return tolvarin_try_outcome.error();                                                             \
    } while (0)

// The assigning form: `TOLVARIN_TRY_ASSIGN(auto file, openIt(path));` declares `file` with the value of a
// successful Result (or, given a variable, assigns it), and returns its error from the enclosing function
// otherwise. The Result is moved from: `expr` is a call, not a variable still needed. It expands to several
// statements, so it stands in a block of its own, never as the body of an unbraced if or loop.
#define TOLVARIN_TRY_ASSIGN(declaration, expr)                                                               \
    TOLVARIN_TRY_ASSIGN_AS(TOLVARIN_TRY_JOIN(tolvarin_try_result_, __COUNTER__), declaration, expr)
#define TOLVARIN_TRY_ASSIGN_AS(result, declaration, expr)                                                    \
    auto&& result = (expr);                                                                                  \
    if (!result.ok())                                                                                        \
        return result.error();                                                                               \
    declaration = std::move(result).value()
#define TOLVARIN_TRY_JOIN(a, b) TOLVARIN_TRY_JOIN_(a, b)
#define TOLVARIN_TRY_JOIN_(a, b) a##b
