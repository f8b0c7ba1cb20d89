#pragma once
// Error values: operations that can fail return a French message instead of throwing.
#include <optional>
#include <string>
#include <utility>
#include <variant>

struct Error {
    std::string message;
};

// Success is an empty Status; failure carries the error.
using Status = std::optional<Error>;

inline Error makeError(std::string message) {
    return Error{std::move(message)};
}

// A value or an error, for operations that produce something.
template <class T> class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const Error& error() const { return std::get<1>(v_); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, Error> v_;
};
