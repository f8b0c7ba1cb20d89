#pragma once
// SHA-256 (FIPS 180-4): BCrypt on Windows, OpenSSL's libcrypto elsewhere.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tolvarin::platform {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest as 64 lower-case hexadecimal digits; the object cannot be updated afterwards.
    std::string finishHex();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tolvarin::platform
