/*
 * Keeps registry keys and values in process memory: one map from hive and key path to that key's
 * named values, guarded by a single mutex. Key paths and value names are folded with asciiLower
 * both when stored and when looked up, so matching ignores ASCII case and the original spelling is
 * not kept. The public functions take the lock first, then reach the map directly or through
 * findKey and findValue, whose pointers lead into it and must not outlive the lock. The
 * memory_registry functions at the end work on the same store and can plant types and data that
 * the ordinary setters would not write.
 */
#include "base/format.h"
#include "platform/registry/registry.h"

#include "base/text.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

namespace tolvarin::platform {
namespace {
using KeyValues = std::map<std::string, memory_registry::Value>;

struct Store {
    std::mutex mu;
    // A key without values is an entry with an empty inner map, which is how it differs from an
    // absent key. Parents are not implied: creating `a\b` does not make `a` exist.
    std::map<std::pair<RegistryHive, std::string>, KeyValues> keys;
};

Store& store() {
    static Store s;
    return s;
}

// The key's values, or null when the key does not exist. The caller holds the store's lock.
KeyValues* findKey(RegistryHive hive, const std::string& key) {
    auto& keys = store().keys;
    // find, unlike operator[], adds nothing, so looking up a missing key does not create it.
    const auto it = keys.find({hive, base::asciiLower(key)});
    return it == keys.end() ? nullptr : &it->second;
}

// The value, or null when the key or the value does not exist. The caller holds the store's lock.
const memory_registry::Value* findValue(RegistryHive hive, const std::string& key, const std::string& name) {
    const KeyValues* values = findKey(hive, key);
    if (values == nullptr)
        return nullptr;
    const auto it = values->find(base::asciiLower(name));
    return it == values->end() ? nullptr : &it->second;
}

bool isStringType(memory_registry::ValueType type) {
    return type == memory_registry::ValueType::Sz || type == memory_registry::ValueType::ExpandSz;
}
} // namespace

std::optional<std::string> readRegistryString(RegistryHive hive, const std::string& key,
                                              const std::string& name) {
    std::lock_guard lock(store().mu);
    const memory_registry::Value* found = findValue(hive, key, name);
    if (found == nullptr || !isStringType(found->type))
        return std::nullopt;
    const std::string& data = found->data;
    // Text ends at the first zero character: "ab\0cd" reads as "ab". With no zero, find gives npos
    // and substr takes the whole text.
    return data.substr(0, data.find('\0'));
}

bool registryValueIsString(RegistryHive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(store().mu);
    const memory_registry::Value* found = findValue(hive, key, name);
    return found != nullptr && isStringType(found->type);
}

std::optional<std::string> readRegistryBinary(RegistryHive hive, const std::string& key,
                                              const std::string& name, std::size_t maxBytes) {
    std::lock_guard lock(store().mu);
    const memory_registry::Value* found = findValue(hive, key, name);
    // As on Windows, where a value is only handed out whole, one over 1 MiB is not read.
    if (found == nullptr || found->type != memory_registry::ValueType::Binary ||
        found->data.size() > (std::size_t{1} << 20))
        return std::nullopt;
    // substr stops at the end of the data, so maxBytes may exceed it. The size limit above looks
    // at the whole value: a small maxBytes does not make an oversized one readable.
    return found->data.substr(0, maxBytes);
}

Status setRegistryString(RegistryHive hive, const std::string& key, const std::string& name,
                         const std::string& value, RegistryText kind) {
    std::lock_guard lock(store().mu);
    // The key must already exist, but the value need not: it is added, or replaced whole, type
    // included.
    KeyValues* values = findKey(hive, key);
    if (values == nullptr)
        return base::errorf("ouverture de la clé %s : clé absente", key);
    (*values)[base::asciiLower(name)] = {kind == RegistryText::Expandable
                                             ? memory_registry::ValueType::ExpandSz
                                             : memory_registry::ValueType::Sz,
                                         value};
    return {};
}

Status deleteRegistryValue(RegistryHive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(store().mu);
    KeyValues* values = findKey(hive, key);
    if (values == nullptr)
        return base::errorf("ouverture de la clé %s : clé absente", key);
    if (values->erase(base::asciiLower(name)) == 0)
        return base::errorf("suppression de la valeur %s : valeur absente", name);
    return {};
}

std::optional<std::uint32_t> readRegistryDword(RegistryHive hive, const std::string& key,
                                               const std::string& name) {
    std::lock_guard lock(store().mu);
    const memory_registry::Value* found = findValue(hive, key, name);
    // The length test protects the loop below, which reads bytes 0 to 3; memory_registry::setValue
    // can store a DWord of another length.
    if (found == nullptr || found->type != memory_registry::ValueType::DWord || found->data.size() != 4)
        return std::nullopt;
    // Bytes 01 02 00 00 are taken from last to first, so value goes 0, 0, 2, then 2 * 256 + 1 =
    // 513.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) // little-endian, as Windows stores it
        value = (value << 8) | static_cast<unsigned char>(found->data[static_cast<std::size_t>(i)]);
    return value;
}

Status setRegistryDword(RegistryHive hive, const std::string& key, const std::string& name,
                        std::uint32_t value) {
    std::lock_guard lock(store().mu);
    KeyValues* values = findKey(hive, key);
    if (values == nullptr)
        return base::errorf("ouverture de la clé %s : clé absente", key);
    std::string data(4, '\0');
    // Lowest byte first: 513 (0x0201) is stored as 01 02 00 00, the order readRegistryDword
    // expects.
    for (std::size_t i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    (*values)[base::asciiLower(name)] = {memory_registry::ValueType::DWord, data};
    return {};
}

Status createRegistryKey(RegistryHive hive, const std::string& key) {
    std::lock_guard lock(store().mu);
    // operator[] adds an empty key if there is none and leaves an existing one alone, so creating
    // a key twice succeeds and keeps its values.
    store().keys[{hive, base::asciiLower(key)}];
    return {};
}

Status deleteRegistryKey(RegistryHive hive, const std::string& key) {
    std::lock_guard lock(store().mu);
    auto& keys = store().keys;
    const std::string folded = base::asciiLower(key);
    bool found = false;
    // The whole map is scanned because a subtree need not be contiguous: `a-b` sorts between `a`
    // and `a\c`.
    for (auto it = keys.begin(); it != keys.end();) {
        const std::string& path = it->first.second;
        // The backslash test keeps siblings out: deleting `a\b` takes `a\b` and `a\b\c` but leaves
        // `a\bc`. The size comparison comes first so that the index after the prefix is inside the
        // path.
        const bool inside =
            it->first.first == hive &&
            (path == folded || (path.size() > folded.size() && path.compare(0, folded.size(), folded) == 0 &&
                                path[folded.size()] == '\\'));
        if (inside) {
            found = true;
            // erase returns the next entry, which keeps the loop valid; `path` refers into the
            // erased entry and must not be used after this.
            it = keys.erase(it);
        } else {
            ++it;
        }
    }
    if (!found)
        return base::errorf("suppression de la clé %s : clé absente", key);
    return {};
}
} // namespace tolvarin::platform

namespace tolvarin::platform::memory_registry {
void reset() {
    std::lock_guard lock(store().mu);
    store().keys.clear();
}

void createKey(RegistryHive hive, const std::string& key) {
    std::lock_guard lock(store().mu);
    store().keys[{hive, base::asciiLower(key)}];
}

void setValue(RegistryHive hive, const std::string& key, const std::string& name, Value value) {
    std::lock_guard lock(store().mu);
    // Creates the key when it is absent, where setRegistryString would return an error.
    store().keys[{hive, base::asciiLower(key)}][base::asciiLower(name)] = std::move(value);
}

std::optional<Value> value(RegistryHive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(store().mu);
    const memory_registry::Value* found = findValue(hive, key, name);
    if (found == nullptr)
        return std::nullopt;
    // The copy is made while the lock is held, so later changes to the store do not reach the
    // caller's value.
    return *found;
}
} // namespace tolvarin::platform::memory_registry
