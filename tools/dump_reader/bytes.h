#pragma once
// Bounded little-endian reads from a file's bytes: every offset and length is checked against the end, with
// no overflow, so that a damaged or hostile file gives a failed read and never a read past it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tolvarin::dump {

using Bytes = std::span<const std::uint8_t>;

// The `length` bytes at `offset`, when they all lie inside `bytes`.
inline std::optional<Bytes> slice(Bytes bytes, std::uint64_t offset, std::uint64_t length) {
    if (offset > bytes.size() || length > bytes.size() - offset)
        return std::nullopt;
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

template <class T> std::optional<T> readLe(Bytes bytes, std::uint64_t offset) {
    auto part = slice(bytes, offset, sizeof(T));
    if (!part)
        return std::nullopt;
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | (static_cast<T>((*part)[i]) << (8 * i)));
    return value;
}

inline std::optional<std::uint8_t> read8(Bytes b, std::uint64_t at) {
    return readLe<std::uint8_t>(b, at);
}
inline std::optional<std::uint16_t> read16(Bytes b, std::uint64_t at) {
    return readLe<std::uint16_t>(b, at);
}
inline std::optional<std::uint32_t> read32(Bytes b, std::uint64_t at) {
    return readLe<std::uint32_t>(b, at);
}
inline std::optional<std::uint64_t> read64(Bytes b, std::uint64_t at) {
    return readLe<std::uint64_t>(b, at);
}

// "0x" and 16 hexadecimal digits, or as few as needed when `width` is 0.
std::string hex(std::uint64_t value, int width = 16);

} // namespace tolvarin::dump
