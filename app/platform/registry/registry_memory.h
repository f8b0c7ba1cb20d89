#pragma once
// The POSIX build's registry lives in memory; tests create keys and values here and the functions of
// registry.h see them. Key paths and value names are matched without regard to ASCII letter case, as the
// Windows registry does.
#include "platform/registry/registry.h"

#include <optional>
#include <string>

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
