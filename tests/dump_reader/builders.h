#pragma once
// Small synthetic inputs for the dump reader: a PE32+ image with one section holding code, a function table
// and unwind data, and a minidump with a thread list, module list, exception stream and stack memory.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin::dump::testing {

struct Blob {
    std::vector<std::uint8_t> bytes;

    void put(std::size_t at, std::uint64_t value, int width) {
        if (bytes.size() < at + width)
            bytes.resize(at + width);
        for (int i = 0; i < width; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void put16(std::size_t at, std::uint64_t v) { put(at, v, 2); }
    void put32(std::size_t at, std::uint64_t v) { put(at, v, 4); }
    void put64(std::size_t at, std::uint64_t v) { put(at, v, 8); }
    // Appends `size` zero bytes, aligned to 8, and returns where they start.
    std::size_t grow(std::size_t size) {
        std::size_t at = (bytes.size() + 7) & ~std::size_t{7};
        bytes.resize(at + size);
        return at;
    }
};

// An unwind code slot: the prolog offset, the operation and its information.
inline std::uint16_t code(std::uint8_t offset, std::uint8_t op, std::uint8_t info) {
    return static_cast<std::uint16_t>(offset | (op << 8) | (info << 12));
}

enum : std::uint8_t {
    kPush = 0,
    kAllocLarge = 1,
    kAllocSmall = 2,
    kSetFpreg = 3,
    kSaveNonvol = 4,
    kSaveNonvolFar = 5,
    kSaveXmm128 = 8,
    kSaveXmm128Far = 9,
    kMachframe = 10,
};
enum : std::uint8_t { kRax = 0, kRbx = 3, kRsp = 4, kRbp = 5, kRsi = 6, kRdi = 7, kR12 = 12 };

struct UnwindInfo {
    std::uint8_t prologSize = 0;
    std::uint8_t frameRegister = 0;
    std::uint8_t frameOffset = 0; // in units of 16 bytes
    std::vector<std::uint16_t> codes;
    std::uint8_t version = 1;
    // A chained entry (begin, end, unwind data RVA) follows the codes when set.
    bool chained = false;
    std::uint32_t chainBegin = 0, chainEnd = 0, chainInfo = 0;
};

// One section ".text" at RVA 0x1000 (file offset 0x400, 0x2000 bytes): code from 0x1000, the function table
// at 0x1800, unwind data from 0x1c00. Link-time base 0x140000000.
class PeBuilder {
public:
    static constexpr std::uint64_t kImageBase = 0x140000000;
    static constexpr std::uint32_t kPdataRva = 0x1800;

    PeBuilder() { file_.put(0x400 + 0x2000 - 1, 0, 1); }

    // The unwind data's RVA.
    std::uint32_t addInfo(const UnwindInfo& info) {
        std::uint32_t rva = nextInfo_;
        std::size_t at = fileOffset(rva);
        file_.bytes[at] = static_cast<std::uint8_t>(info.version | ((info.chained ? 4 : 0) << 3));
        file_.bytes[at + 1] = info.prologSize;
        file_.bytes[at + 2] = static_cast<std::uint8_t>(info.codes.size());
        file_.bytes[at + 3] = static_cast<std::uint8_t>(info.frameRegister | (info.frameOffset << 4));
        for (std::size_t i = 0; i < info.codes.size(); ++i)
            file_.put16(at + 4 + 2 * i, info.codes[i]);
        std::size_t end = at + 4 + 2 * (info.codes.size() + (info.codes.size() & 1));
        if (info.chained) {
            file_.put32(end, info.chainBegin);
            file_.put32(end + 4, info.chainEnd);
            file_.put32(end + 8, info.chainInfo);
            end += 12;
        }
        nextInfo_ = static_cast<std::uint32_t>(rva + ((end - at + 3) & ~std::size_t{3}));
        return rva;
    }
    void addFunction(std::uint32_t begin, std::uint32_t end, std::uint32_t infoRva) {
        std::size_t at = fileOffset(kPdataRva) + 12 * functions_++;
        file_.put32(at, begin);
        file_.put32(at + 4, end);
        file_.put32(at + 8, infoRva);
    }
    void putCode(std::uint32_t rva, std::vector<std::uint8_t> bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            file_.bytes[fileOffset(rva) + i] = bytes[i];
    }
    // The function table's size in the header; by default the entries added.
    void setPdata(std::uint32_t rva, std::uint32_t size) {
        pdataRva_ = rva;
        pdataSize_ = size;
    }

    // A COFF symbol record (with `aux` zeroed auxiliary records after it); `value` is section-relative.
    void addSymbol(const std::string& name, std::uint32_t value, std::int16_t section, std::uint8_t storage,
                   std::uint8_t aux = 0) {
        symbols_.push_back({name, value, section, storage, aux});
    }

    std::vector<std::uint8_t> build() {
        Blob& f = file_;
        if (!symbols_.empty()) {
            // The symbol table after the section's data, then the string table of the names past 8 bytes.
            std::size_t at = 0x2400;
            std::size_t records = 0;
            std::string strings;
            for (const auto& symbol : symbols_) {
                std::size_t record = at + 18 * records;
                f.put(record + 17, 0, 1);
                if (symbol.name.size() <= 8) {
                    for (std::size_t i = 0; i < symbol.name.size(); ++i)
                        f.bytes[record + i] = static_cast<std::uint8_t>(symbol.name[i]);
                } else {
                    f.put32(record, 0);
                    f.put32(record + 4, 4 + strings.size());
                    strings += symbol.name + '\0';
                }
                f.put32(record + 8, symbol.value);
                f.put16(record + 12, static_cast<std::uint16_t>(symbol.section));
                f.bytes[record + 16] = symbol.storage;
                f.bytes[record + 17] = symbol.aux;
                records += 1 + symbol.aux;
            }
            std::size_t table = at + 18 * records;
            f.put32(table, 4 + strings.size());
            for (std::size_t i = 0; i < strings.size(); ++i)
                f.put(table + 4 + i, static_cast<std::uint8_t>(strings[i]), 1);
            f.put32(0x44 + 8, at);
            f.put32(0x44 + 12, records);
        }
        f.put16(0, 0x5a4d);
        f.put32(0x3c, 0x40);
        f.put32(0x40, 0x00004550);
        f.put16(0x44, 0x8664);
        f.put16(0x46, 1);
        f.put16(0x54, 240);
        const std::size_t optional = 0x58;
        f.put16(optional, 0x20b);
        f.put64(optional + 24, kImageBase);
        f.put32(optional + 56, 0x3000);
        f.put32(optional + 108, 16);
        f.put32(optional + 112 + 24, pdataRva_);
        f.put32(optional + 116 + 24, pdataSize_ ? pdataSize_ : 12 * functions_);
        const std::size_t section = optional + 240;
        const char name[] = ".text";
        for (std::size_t i = 0; i < sizeof name - 1; ++i)
            f.bytes[section + i] = static_cast<std::uint8_t>(name[i]);
        f.put32(section + 8, 0x2000);
        f.put32(section + 12, 0x1000);
        f.put32(section + 16, 0x2000);
        f.put32(section + 20, 0x400);
        f.put32(section + 36, 0x60000020);
        return f.bytes;
    }

private:
    static std::size_t fileOffset(std::uint32_t rva) { return rva - 0x1000 + 0x400; }

    struct Symbol {
        std::string name;
        std::uint32_t value;
        std::int16_t section;
        std::uint8_t storage;
        std::uint8_t aux;
    };
    Blob file_;
    std::vector<Symbol> symbols_;
    std::uint32_t nextInfo_ = 0x1c00;
    std::size_t functions_ = 0;
    std::uint32_t pdataRva_ = kPdataRva;
    std::uint32_t pdataSize_ = 0;
};

// A minidump of one thread that crashed: the header and its directory (thread list, module list, exception),
// the thread's stack memory, the exception's CONTEXT, and the module names last in the file.
struct DumpSpec {
    std::uint32_t threadId = 0x2c;
    std::uint64_t stackStart = 0x10000;
    std::vector<std::uint8_t> stack = std::vector<std::uint8_t>(0x100);
    struct Module {
        std::uint64_t base;
        std::uint32_t size;
        std::u16string name;
    };
    std::vector<Module> modules;
    std::uint32_t code = 0xC0000005;
    std::uint64_t address = 0;
    std::vector<std::uint64_t> parameters{1, 0};
    std::uint64_t gpr[16] = {};
    std::uint64_t rip = 0;
};

// Where the builder put things, for the damaged variants.
struct DumpLayout {
    std::size_t directory = 0;
    std::size_t threadList = 0;
    std::size_t moduleList = 0;
    std::size_t exception = 0;
    std::size_t context = 0;
    std::size_t firstName = 0;
};

inline std::vector<std::uint8_t> buildDump(const DumpSpec& spec, DumpLayout* layout = nullptr) {
    Blob f;
    DumpLayout where;
    f.grow(32);
    f.put32(0, 0x504d444d);
    f.put32(4, 0xa793);
    f.put32(8, 3);
    where.directory = f.grow(3 * 12);
    f.put32(12, where.directory);

    where.threadList = f.grow(4 + 48);
    where.moduleList = f.grow(4 + 108 * spec.modules.size());
    where.exception = f.grow(168);
    where.context = f.grow(1232);
    std::size_t stack = f.grow(spec.stack.size());
    for (std::size_t i = 0; i < spec.stack.size(); ++i)
        f.bytes[stack + i] = spec.stack[i];

    auto entry = [&](int i, std::uint32_t type, std::size_t size, std::size_t rva) {
        f.put32(where.directory + 12 * i, type);
        f.put32(where.directory + 12 * i + 4, size);
        f.put32(where.directory + 12 * i + 8, rva);
    };
    entry(0, 3, 4 + 48, where.threadList);
    entry(1, 4, 4 + 108 * spec.modules.size(), where.moduleList);
    entry(2, 6, 168, where.exception);

    f.put32(where.threadList, 1);
    f.put32(where.threadList + 4, spec.threadId);
    f.put64(where.threadList + 4 + 24, spec.stackStart);
    f.put32(where.threadList + 4 + 32, spec.stack.size());
    f.put32(where.threadList + 4 + 36, stack);
    f.put32(where.threadList + 4 + 40, 1232);
    f.put32(where.threadList + 4 + 44, where.context);

    f.put32(where.exception, spec.threadId);
    f.put32(where.exception + 8, spec.code);
    f.put64(where.exception + 24, spec.address);
    f.put32(where.exception + 32, spec.parameters.size());
    for (std::size_t i = 0; i < spec.parameters.size(); ++i)
        f.put64(where.exception + 40 + 8 * i, spec.parameters[i]);
    f.put32(where.exception + 160, 1232);
    f.put32(where.exception + 164, where.context);
    for (int i = 0; i < 16; ++i)
        f.put64(where.context + 120 + 8 * i, spec.gpr[i]);
    f.put64(where.context + 248, spec.rip);

    f.put32(where.moduleList, spec.modules.size());
    for (std::size_t m = 0; m < spec.modules.size(); ++m) {
        std::size_t at = where.moduleList + 4 + 108 * m;
        f.put64(at, spec.modules[m].base);
        f.put32(at + 8, spec.modules[m].size);
        const std::u16string& name = spec.modules[m].name;
        std::size_t nameAt = f.grow(4 + 2 * name.size());
        if (m == 0)
            where.firstName = nameAt;
        f.put32(nameAt, 2 * name.size());
        for (std::size_t i = 0; i < name.size(); ++i)
            f.put16(nameAt + 4 + 2 * i, name[i]);
        f.bytes.resize(nameAt + 4 + 2 * name.size()); // the names end the file
        f.put32(at + 20, nameAt);
    }
    if (layout)
        *layout = where;
    return f.bytes;
}

} // namespace tolvarin::dump::testing
