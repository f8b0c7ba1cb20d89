#pragma once
// Registry values under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER. Keys are opened without a view flag and
// closed on every path; only createRegistryKey creates a key. On POSIX the registry is an in-memory one that
// tests fill (below).
#include "base/error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tolvarin::platform {
enum class RegistryHive { LocalMachine, CurrentUser };

// A string value (REG_SZ or REG_EXPAND_SZ) taken as stored, without expanding environment references, up
// to its first zero character. Empty optional when the key does not open for KEY_QUERY_VALUE, or the value
// is missing, of another type or unreadable.
std::optional<std::string> readRegistryString(RegistryHive hive, const std::string& key,
                                              const std::string& name);

// Whether the key opens for KEY_QUERY_VALUE and holds the value with a string type (REG_SZ or REG_EXPAND_SZ).
bool registryValueIsString(RegistryHive hive, const std::string& key, const std::string& name);

// The first bytes of a REG_BINARY value, at most maxBytes of them (fewer when the value is shorter, none when
// it is empty). Empty optional when the key does not open for KEY_QUERY_VALUE, or the value is missing, of
// another type or unreadable. Windows hands out a value only whole: one over 1 MiB is treated as unreadable.
std::optional<std::string> readRegistryBinary(RegistryHive hive, const std::string& key,
                                              const std::string& name, std::size_t maxBytes);

// How a string value is stored: REG_SZ, or REG_EXPAND_SZ, whose %NAME% references the reader expands (the
// shell does for Run and RunOnce commands).
enum class RegistryText { Plain, Expandable };

// Sets a string value in an existing key opened with KEY_SET_VALUE.
Status setRegistryString(RegistryHive hive, const std::string& key, const std::string& name,
                         const std::string& value, RegistryText kind = RegistryText::Plain);

// Deletes a value of an existing key opened with KEY_SET_VALUE.
Status deleteRegistryValue(RegistryHive hive, const std::string& key, const std::string& name);

// A REG_DWORD value. Empty optional when the key does not open for KEY_QUERY_VALUE, or the value is missing,
// of another type or unreadable.
std::optional<std::uint32_t> readRegistryDword(RegistryHive hive, const std::string& key,
                                               const std::string& name);

// Sets a REG_DWORD value in an existing key opened with KEY_SET_VALUE.
Status setRegistryDword(RegistryHive hive, const std::string& key, const std::string& name,
                        std::uint32_t value);

// Creates the key with its missing parents (an existing key is success).
Status createRegistryKey(RegistryHive hive, const std::string& key);

// Deletes the key with its values and subkeys; a missing key is an error.
Status deleteRegistryKey(RegistryHive hive, const std::string& key);
} // namespace tolvarin::platform

// The POSIX build's registry lives in memory; tests create keys and values here and the functions of
// registry.h see them. Key paths and value names are matched without regard to ASCII letter case, as the
// Windows registry does.
namespace tolvarin::platform::memory_registry {
enum class ValueType { Sz, ExpandSz, MultiSz, DWord, Binary };

struct Value {
    ValueType type;
    std::string data; // text as stored for the string types (may hold zero characters), raw bytes otherwise
};

// Removes every key.
void reset();
void createKey(RegistryHive hive, const std::string& key);
// Sets a value, creating its key when needed.
void setValue(RegistryHive hive, const std::string& key, const std::string& name, Value value);
std::optional<Value> value(RegistryHive hive, const std::string& key, const std::string& name);
} // namespace tolvarin::platform::memory_registry
