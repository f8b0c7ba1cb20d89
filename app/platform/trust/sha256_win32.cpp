#include "platform/trust/sha256.h"

#include "platform/os/handle_win32.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <vector>

namespace tolvarin::platform {
namespace {
// The algorithm provider is opened once for the process; BCrypt allows its use from several threads.
BCRYPT_ALG_HANDLE sha256Provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE h = nullptr;
        if (BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0)
            return BCRYPT_ALG_HANDLE(nullptr);
        return h;
    }();
    return provider;
}

struct HashKind {
    using Native = BCRYPT_HASH_HANDLE;
    static bool close(BCRYPT_HASH_HANDLE h) { return BCryptDestroyHash(h) >= 0; }
};
} // namespace

struct Sha256::Impl {
    OwnedHandle<HashKind> hash;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
    BCRYPT_HASH_HANDLE made = nullptr;
    if (BCRYPT_ALG_HANDLE provider = sha256Provider())
        if (BCryptCreateHash(provider, &made, nullptr, 0, nullptr, 0, 0) >= 0)
            impl_->hash.reset(made);
}

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    if (!impl_->hash)
        return;
    // BCryptHashData takes a 32-bit length: hand over large inputs in pieces.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
        BCryptHashData(impl_->hash.get(), reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                       static_cast<ULONG>(piece), 0);
        bytes.remove_prefix(piece);
    }
}

std::string Sha256::finishHex() {
    // Without a provider (never seen on a working system) the text is empty, which matches no digest.
    if (!impl_->hash)
        return {};
    unsigned char digest[32];
    if (BCryptFinishHash(impl_->hash.get(), digest, sizeof digest, 0) < 0)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (unsigned char b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0f];
    }
    return text;
}

} // namespace tolvarin::platform
