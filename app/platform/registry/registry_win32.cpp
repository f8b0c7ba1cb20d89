/*
 * Reads and changes the Windows registry through its wide-character API, with text converted by
 * widen on the way in and narrow on the way out. Work on values opens the key through OpenKey with
 * only the query or set right it needs, and the handle closes on return; creating and deleting
 * keys starts from the hive's own handle. Reads turn a failure into an empty result or false,
 * while changes return a Status built from the system's error code. Nothing is cached between
 * calls.
 */
#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"
#include "platform/registry/registry.h"

#include <optional>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tolvarin::platform {
namespace {
// A value longer than this is not a path, a command line nor a flag that Windows writes; it is treated as
// unreadable rather than read into memory.
constexpr DWORD kMaxValueBytes = 1u << 20;

// Both results are predefined handles, which need no closing.
HKEY hiveHandle(RegistryHive hive) {
    return hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// An open key, closed when it goes out of scope, and the system's answer to opening it.
class OpenKey {
public:
    OpenKey(RegistryHive hive, const std::string& key, REGSAM access) {
        HKEY opened = nullptr;
        // This opens existing keys only; a missing one leaves its error code in result_ for the
        // caller to report.
        result_ = RegOpenKeyExW(hiveHandle(hive), widen(key).c_str(), 0, access, &opened);
        if (result_ == ERROR_SUCCESS) // a failed open promises nothing about `opened`
            key_.reset(opened);
    }

    bool ok() const { return result_ == ERROR_SUCCESS; }
    LONG result() const { return result_; }
    // Check ok() first: after a failed open there is no key to hand out.
    HKEY get() const { return key_.get(); }

private:
    RegistryKeyHandle key_;
    LONG result_ = ERROR_SUCCESS;
};

bool isStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The value's type and its whole data. False when it is missing, unreadable or longer than kMaxValueBytes.
bool queryValue(HKEY key, const std::string& name, DWORD& type, std::vector<BYTE>& data) {
    const std::wstring wname = widen(name);
    // A first guess that spares small values a second call. A 2000-byte value fails the first
    // round with ERROR_MORE_DATA and size 2000, the buffer grows to that, and the second round
    // reads it.
    data.resize(512);
    // The value may grow between two calls; a few rounds are enough for any real value.
    for (int round = 0; round < 4; ++round) {
        // size carries the buffer's capacity in and the value's length out, so it has to be set
        // again for each round.
        DWORD size = static_cast<DWORD>(data.size());
        const LONG r = RegQueryValueExW(key, wname.c_str(), nullptr, &type, data.data(), &size);
        if (r == ERROR_MORE_DATA) {
            // Tested before the resize, so an oversized value costs no large allocation.
            if (size > kMaxValueBytes)
                return false;
            data.resize(size);
            continue;
        }
        if (r != ERROR_SUCCESS)
            return false;
        // Drops the unused tail, so that callers can take data.size() as the value's real length,
        // which may be zero.
        data.resize(size);
        return true;
    }
    return false;
}

} // namespace

std::optional<std::string> readRegistryString(RegistryHive hive, const std::string& key,
                                              const std::string& name) {
    OpenKey k(hive, key, KEY_QUERY_VALUE);
    if (!k.ok())
        return std::nullopt;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!queryValue(k.get(), name, type, data) || !isStringType(type))
        return std::nullopt;
    // The division drops an odd last byte: 7 bytes give 3 two-byte characters. The copy below is
    // bounded by the same count.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::copy(data.begin(), data.begin() + text.size() * sizeof(wchar_t),
              reinterpret_cast<BYTE*>(text.data()));
    // Registry text may be stored with no ending zero or with several, so it is cut at the first
    // one if there is one.
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return narrow(text);
}

bool registryValueIsString(RegistryHive hive, const std::string& key, const std::string& name) {
    OpenKey k(hive, key, KEY_QUERY_VALUE);
    if (!k.ok())
        return false;
    DWORD type = 0;
    // With null data and size pointers the call reports only the type. The value's length
    // therefore plays no part, and a string too long for readRegistryString still answers true.
    const LONG r = RegQueryValueExW(k.get(), widen(name).c_str(), nullptr, &type, nullptr, nullptr);
    return r == ERROR_SUCCESS && isStringType(type);
}

std::optional<std::string> readRegistryBinary(RegistryHive hive, const std::string& key,
                                              const std::string& name, std::size_t maxBytes) {
    OpenKey k(hive, key, KEY_QUERY_VALUE);
    if (!k.ok())
        return std::nullopt;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!queryValue(k.get(), name, type, data) || type != REG_BINARY)
        return std::nullopt;
    // The value has been read whole by now; maxBytes only limits what is returned, so 5 bytes with
    // a maxBytes of 16 give 5.
    return std::string(data.begin(),
                       data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), maxBytes)));
}

Status setRegistryString(RegistryHive hive, const std::string& key, const std::string& name,
                         const std::string& value, RegistryText kind) {
    OpenKey k(hive, key, KEY_SET_VALUE);
    if (!k.ok())
        return systemError("ouverture de la clé " + key, static_cast<unsigned long>(k.result()));
    const std::wstring data = widen(value);
    // The API counts bytes, not characters: "abc" takes (3 + 1) * 2 = 8.
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)); // with the ending zero
    const LONG r = RegSetValueExW(k.get(), widen(name).c_str(), 0,
                                  kind == RegistryText::Expandable ? REG_EXPAND_SZ : REG_SZ,
                                  reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    if (r != ERROR_SUCCESS)
        return systemError("écriture de la valeur " + name, static_cast<unsigned long>(r));
    return {};
}

Status deleteRegistryValue(RegistryHive hive, const std::string& key, const std::string& name) {
    OpenKey k(hive, key, KEY_SET_VALUE);
    if (!k.ok())
        return systemError("ouverture de la clé " + key, static_cast<unsigned long>(k.result()));
    // Deleting a value that does not exist is an error here, not a success.
    const LONG r = RegDeleteValueW(k.get(), widen(name).c_str());
    if (r != ERROR_SUCCESS)
        return systemError("suppression de la valeur " + name, static_cast<unsigned long>(r));
    return {};
}

std::optional<std::uint32_t> readRegistryDword(RegistryHive hive, const std::string& key,
                                               const std::string& name) {
    OpenKey k(hive, key, KEY_QUERY_VALUE);
    if (!k.ok())
        return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    // Four bytes are enough without queryValue's loop: longer data fails with ERROR_MORE_DATA, and
    // shorter data is caught by the size test below.
    DWORD size = sizeof value;
    const LONG r = RegQueryValueExW(k.get(), widen(name).c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(&value), &size);
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

Status setRegistryDword(RegistryHive hive, const std::string& key, const std::string& name,
                        std::uint32_t value) {
    OpenKey k(hive, key, KEY_SET_VALUE);
    if (!k.ok())
        return systemError("ouverture de la clé " + key, static_cast<unsigned long>(k.result()));
    const DWORD data = value;
    const LONG r = RegSetValueExW(k.get(), widen(name).c_str(), 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&data), sizeof data);
    if (r != ERROR_SUCCESS)
        return systemError("écriture de la valeur " + name, static_cast<unsigned long>(r));
    return {};
}

Status createRegistryKey(RegistryHive hive, const std::string& key) {
    HKEY created = nullptr;
    // An existing key is opened with its values untouched and also counts as success. Missing
    // parent keys are created along the way, and the non-volatile option keeps the key across
    // restarts.
    const LONG r = RegCreateKeyExW(hiveHandle(hive), widen(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, &created, nullptr);
    if (r != ERROR_SUCCESS)
        return systemError("création de la clé " + key, static_cast<unsigned long>(r));
    const RegistryKeyHandle owner{created}; // only made here, closed at once
    return {};
}

Status deleteRegistryKey(RegistryHive hive, const std::string& key) {
    // Removes the key with its values and all its subkeys; a key that does not exist is an error.
    const LONG r = RegDeleteTreeW(hiveHandle(hive), widen(key).c_str());
    if (r != ERROR_SUCCESS)
        return systemError("suppression de la clé " + key, static_cast<unsigned long>(r));
    return {};
}
} // namespace tolvarin::platform
