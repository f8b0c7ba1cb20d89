/*
 * Turns the raw bytes of a minidump into threads, modules, an exception record and captured memory
 * ranges that can be searched by address. parseMinidump checks the header, walks the stream
 * directory and hands the streams it knows to their readers, which all fill the same Minidump. The
 * readers check a stream's size or entry count before they dereference the optional reads inside
 * it, so a truncated list ends in an error. Stacks and memory ranges stay views into the file,
 * while module names become UTF-8 strings of their own.
 */
#include "minidump.h"

#include "base/format.h"
#include "base/utf8.h"

#include <cstdio>

namespace tolvarin::dump {

// `width` is the least number of digits after "0x", padded with zeros: 28 gives 0x1c with width 0
// and 0x0000001c with width 8. A 64-bit value needs at most 16 digits, which the buffer holds.
std::string hex(std::uint64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%0*llx", width, static_cast<unsigned long long>(value));
    return text;
}

// Linear search in the order the ranges were added; where a thread stack and a memory list
// overlap, the one whose stream was read first answers.
const MemoryRange* MemoryView::find(std::uint64_t address) const {
    for (const auto& range : ranges_) {
        // Comparing the distance from the start avoids computing start + size, which could wrap
        // for a range near the top of the address space. An empty range matches nothing.
        if (address >= range.start && address - range.start < range.bytes.size())
            return &range;
    }
    return nullptr;
}

std::optional<std::uint64_t> MemoryView::read64(std::uint64_t address) const {
    const MemoryRange* range = find(address);
    if (!range)
        return std::nullopt;
    // The qualified name is needed: inside the class, a plain read64 would find this method. The
    // offset is relative to the range, and a word that begins in one range and ends in the next is
    // not pieced together.
    return dump::read64(range->bytes, address - range->start);
}

namespace {

constexpr std::uint32_t kSignature = 0x504d444d; // "MDMP"
constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kMemoryListStream = 5;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kMemory64ListStream = 9;

// Sizes of the records as they lie in the file. Fields are read at byte offsets within them, so
// compiler padding plays no part.
constexpr std::uint64_t kThreadSize = 48;
constexpr std::uint64_t kModuleSize = 108;
constexpr std::uint64_t kMemoryDescriptorSize = 16;
constexpr std::uint64_t kExceptionStreamSize = 168;
// The parameters start at offset 40 of the exception stream, so 15 of them end at 160, just where
// the context's location descriptor begins.
constexpr std::uint64_t kMaxExceptionParameters = 15;
// The x64 CONTEXT up to and including Rip.
constexpr std::uint64_t kContextGprOffset = 120;
constexpr std::uint64_t kContextRipOffset = 248;
// Sixteen registers of 8 bytes from offset 120 end at 248, and Rip takes the 8 bytes after them.
constexpr std::uint64_t kContextMinSize = 256;
constexpr std::uint32_t kMaxModuleNameBytes = 2 * 32768;

// Reads little-endian pairs of bytes; an odd last byte is ignored.
std::string utf16ToUtf8(Bytes bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The second unit is consumed only when it really is a low surrogate.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            char32_t low = static_cast<char32_t>(bytes[i + 2] | (bytes[i + 3] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate still alone here has no valid UTF-8 form, so it becomes the replacement
        // character.
        if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        base::appendUtf8(out, cp);
    }
    return out;
}

Error damaged(const char* what) {
    return base::errorf("vidage endommagé : %s", what);
}

// A location descriptor (size, then offset) at `at`, checked against the file.
std::optional<Bytes> location(Bytes file, std::uint64_t at) {
    auto size = read32(file, at);
    auto rva = read32(file, at + 4);
    if (!size || !rva)
        return std::nullopt;
    return slice(file, *rva, *size);
}

// `descriptorAt` is an offset in the file, not in a stream. The size check comes first because the
// register reads below are dereferenced without a test.
Result<Registers> readContext(Bytes file, std::uint64_t descriptorAt) {
    auto context = location(file, descriptorAt);
    if (!context || context->size() < kContextMinSize)
        return damaged("contexte de fil hors du fichier ou trop court");
    Registers regs;
    for (std::size_t i = 0; i < regs.gpr.size(); ++i)
        regs.gpr[i] = *read64(*context, kContextGprOffset + 8 * i);
    regs.rip = *read64(*context, kContextRipOffset);
    return regs;
}

// The entries of a list stream: a 32-bit count followed by `count` entries of `entrySize` bytes.
Result<std::uint32_t> listCount(Bytes stream, std::uint64_t entrySize, const char* what) {
    auto count = read32(stream, 0);
    // A successful read of the count means the stream has at least 4 bytes, so the subtraction
    // cannot wrap. Dividing avoids a product that a huge count would inflate: a 100-byte stream
    // has room for 96 / 48 = 2 threads.
    if (!count || *count > (stream.size() - 4) / entrySize)
        return damaged(what);
    return *count;
}

Status readThreads(Bytes file, Bytes stream, Minidump& dump) {
    TOLVARIN_TRY_ASSIGN(std::uint32_t count, listCount(stream, kThreadSize, "liste des fils tronquée"));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t at = 4 + i * kThreadSize;
        DumpThread thread;
        thread.id = *read32(stream, at);
        thread.stack.start = *read64(stream, at + 24);
        // Descriptors are looked up by file offset, so the stream's own position, recovered from
        // the two data pointers, is added. A stack that is not in the file is tolerated: the
        // thread is kept with an empty range.
        auto memory = location(file, static_cast<std::uint64_t>(stream.data() - file.data()) + at + 32);
        if (memory) {
            thread.stack.bytes = *memory;
            dump.memory.add(thread.stack);
        }
        dump.threads.push_back(thread);
    }
    return {};
}

Status readModules(Bytes file, Bytes stream, Minidump& dump) {
    TOLVARIN_TRY_ASSIGN(std::uint32_t count, listCount(stream, kModuleSize, "liste des modules tronquée"));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t at = 4 + i * kModuleSize;
        DumpModule module;
        module.base = *read64(stream, at);
        module.size = *read32(stream, at + 8);
        std::uint32_t nameRva = *read32(stream, at + 20);
        // The module record holds only the name's offset; there, a 32-bit length in bytes precedes
        // the UTF-16 text.
        auto nameBytes = read32(file, nameRva);
        if (!nameBytes || *nameBytes > kMaxModuleNameBytes)
            return damaged("nom de module hors du fichier");
        auto name = slice(file, std::uint64_t{nameRva} + 4, *nameBytes);
        if (!name)
            return damaged("nom de module hors du fichier");
        module.name = utf16ToUtf8(*name);
        dump.modules.push_back(std::move(module));
    }
    return {};
}

Status readMemoryList(Bytes file, Bytes stream, Minidump& dump) {
    TOLVARIN_TRY_ASSIGN(std::uint32_t count,
                        listCount(stream, kMemoryDescriptorSize, "liste de mémoire tronquée"));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t at = 4 + i * kMemoryDescriptorSize;
        auto memory = location(file, static_cast<std::uint64_t>(stream.data() - file.data()) + at + 8);
        // Unlike a missing thread stack, a bad range here fails the whole parse.
        if (!memory)
            return damaged("plage de mémoire hors du fichier");
        dump.memory.add({*read64(stream, at), *memory});
    }
    return {};
}

// The descriptors give a start and a size but no file offset: the contents lie end to end from
// `dataAt`. With data at 0x1000 and sizes 0x200 and 0x100, the second range is read at 0x1200. The
// order of the entries therefore matters, and none may be skipped without adding its size.
Status readMemory64List(Bytes file, Bytes stream, Minidump& dump) {
    auto count = read64(stream, 0);
    auto dataAt = read64(stream, 8);
    if (!count || !dataAt || *count > (stream.size() - 16) / 16)
        return damaged("liste de mémoire 64 bits tronquée");
    std::uint64_t offset = *dataAt;
    for (std::uint64_t i = 0; i < *count; ++i) {
        std::uint64_t start = *read64(stream, 16 + 16 * i);
        std::uint64_t size = *read64(stream, 24 + 16 * i);
        auto memory = slice(file, offset, size);
        if (!memory)
            return damaged("plage de mémoire 64 bits hors du fichier");
        dump.memory.add({start, *memory});
        offset += size;
    }
    return {};
}

Status readException(Bytes file, Bytes stream, std::uint64_t streamAt, Minidump& dump) {
    if (stream.size() < kExceptionStreamSize)
        return damaged("flux d'exception trop court");
    DumpException exception;
    exception.threadId = *read32(stream, 0);
    exception.code = *read32(stream, 8);
    exception.address = *read64(stream, 24);
    std::uint32_t parameters = *read32(stream, 32);
    for (std::uint32_t i = 0; i < parameters && i < kMaxExceptionParameters; ++i)
        exception.parameters.push_back(*read64(stream, 40 + 8 * i));
    // The context's descriptor sits at offset 160 of this stream, hence the need for `streamAt`,
    // the stream's position in the file.
    TOLVARIN_TRY_ASSIGN(exception.context, readContext(file, streamAt + 160));
    dump.exception = std::move(exception);
    return {};
}

} // namespace

Result<Minidump> parseMinidump(Bytes file) {
    auto signature = read32(file, 0);
    auto streams = read32(file, 8);
    auto directory = read32(file, 12);
    if (!signature || !streams || !directory)
        return damaged("en-tête tronqué");
    if (*signature != kSignature)
        return Error{"ce fichier n'est pas un vidage (signature MDMP absente)"};
    // Checks the whole directory at once, 12 bytes an entry, which is what lets the loop
    // dereference its reads.
    if (!slice(file, *directory, std::uint64_t{*streams} * 12))
        return damaged("répertoire des flux hors du fichier");

    Minidump dump;
    for (std::uint32_t i = 0; i < *streams; ++i) {
        std::uint64_t entry = *directory + std::uint64_t{i} * 12;
        std::uint32_t type = *read32(file, entry);
        std::uint32_t rva = *read32(file, entry + 8);
        auto stream = location(file, entry + 4);
        bool known = type == kThreadListStream || type == kModuleListStream || type == kMemoryListStream ||
                     type == kExceptionStream || type == kMemory64ListStream;
        // Unknown types are skipped before their location is tested, so a stream this reader does
        // not use cannot make the dump unreadable.
        if (!known)
            continue;
        if (!stream)
            return damaged("flux hors du fichier");
        // Streams are handled in directory order. Lists add to what is already there, while a
        // second exception stream would replace the first.
        switch (type) {
        case kThreadListStream:
            TOLVARIN_TRY(readThreads(file, *stream, dump));
            break;
        case kModuleListStream:
            TOLVARIN_TRY(readModules(file, *stream, dump));
            break;
        case kMemoryListStream:
            TOLVARIN_TRY(readMemoryList(file, *stream, dump));
            break;
        case kMemory64ListStream:
            TOLVARIN_TRY(readMemory64List(file, *stream, dump));
            break;
        case kExceptionStream:
            TOLVARIN_TRY(readException(file, *stream, rva, dump));
            break;
        }
    }
    return dump;
}

// The end of a module is exclusive; an address outside every module gives null.
const DumpModule* moduleAt(const Minidump& dump, std::uint64_t address) {
    for (const auto& module : dump.modules) {
        if (address >= module.base && address - module.base < module.size)
            return &module;
    }
    return nullptr;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace tolvarin::dump
