/*
 * Reads an x64 PE file and answers questions about it by RVA, the offset of an address from the
 * image base. parsePe follows the headers from one to the next, collects the sections and, when
 * asked, the function table, which it sorts because functionAt searches it by bisection.
 * functionSymbols decodes the COFF symbol table at each call and returns a sorted list, which
 * nameBySymbols then searches, with the function table as an optional limit. The image holds a
 * view of the file, so later lookups still read the caller's bytes.
 */
#include "pe_image.h"

#include "base/format.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace tolvarin::dump {

namespace {

constexpr std::uint16_t kPe32PlusMagic = 0x20b;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint32_t kExceptionDirectory = 3;
constexpr std::uint32_t kSectionExecute = 0x20000000;
constexpr std::uint32_t kSectionCode = 0x00000020;

Error damaged(const char* what) {
    return base::errorf("exécutable endommagé : %s", what);
}

} // namespace

// Translates an RVA into a file position through the section that covers it. A request that runs
// past the section's bytes in the file is refused, not shortened.
std::optional<Bytes> PeImage::atRva(std::uint64_t rva, std::uint64_t length) const {
    for (const auto& section : sections) {
        // Only bytes that are both mapped and stored count. Virtual 0x3000 with raw 0x200 gives
        // 0x200, as the rest is zero fill absent from the file; virtual 0x1234 with raw 0x1400
        // gives 0x1234, leaving out the padding. A virtual size of 0 falls back to the raw size.
        std::uint64_t inFile =
            std::min(section.virtualSize ? section.virtualSize : section.rawSize, section.rawSize);
        if (rva >= section.virtualAddress && rva - section.virtualAddress < inFile) {
            std::uint64_t within = rva - section.virtualAddress;
            if (length > inFile - within)
                return std::nullopt;
            return slice(file, std::uint64_t{section.rawOffset} + within, length);
        }
    }
    return std::nullopt;
}

// Takes the larger of the two sizes, since the question is where an address falls and not whether
// the file holds its bytes.
bool PeImage::isCode(std::uint64_t rva) const {
    for (const auto& section : sections) {
        if (section.executable && rva >= section.virtualAddress &&
            rva - section.virtualAddress < std::max(section.virtualSize, section.rawSize))
            return true;
    }
    return false;
}

// Finds the first function that starts after `rva` and steps back one. With functions
// 0x1000-0x1050 and 0x1060-0x1100, 0x1070 gives the second, while 0x1055 lands on the first, is
// past its end and gives null.
const RuntimeFunction* PeImage::functionAt(std::uint32_t rva) const {
    auto after =
        std::upper_bound(functions.begin(), functions.end(), rva,
                         [](std::uint32_t value, const RuntimeFunction& f) { return value < f.begin; });
    if (after == functions.begin())
        return nullptr;
    const RuntimeFunction& candidate = *(after - 1);
    return rva < candidate.end ? &candidate : nullptr;
}

Result<PeImage> parsePe(Bytes file, bool functionTable) {
    auto mz = read16(file, 0);
    auto peAt = read32(file, 0x3c);
    if (!mz || !peAt)
        return damaged("en-tête DOS tronqué");
    if (*mz != 0x5a4d)
        return Error{"ce fichier n'est pas un exécutable Windows (signature MZ absente)"};
    auto pe = read32(file, *peAt);
    if (!pe || *pe != 0x00004550)
        return damaged("signature PE absente");
    // The COFF header follows the 4-byte signature, and the optional header follows its 20 bytes.
    // The sum is done in 64 bits so that a large offset in the file cannot wrap.
    std::uint64_t coff = std::uint64_t{*peAt} + 4;
    auto machine = read16(file, coff);
    auto sectionCount = read16(file, coff + 2);
    auto optionalSize = read16(file, coff + 16);
    if (!machine || !sectionCount || !optionalSize)
        return damaged("en-tête COFF tronqué");
    if (*machine != kMachineAmd64)
        return Error{"cet exécutable n'est pas un exécutable x64"};
    std::uint64_t optional = coff + 20;
    auto magic = read16(file, optional);
    // 112 bytes is the fixed part of a PE32+ optional header, before the data directories.
    if (!magic || *magic != kPe32PlusMagic || *optionalSize < 112)
        return damaged("en-tête optionnel PE32+ absent");
    PeImage image;
    image.file = file;
    image.symbolTableAt = read32(file, coff + 8).value_or(0);
    image.symbolCount = read32(file, coff + 12).value_or(0);
    auto imageBase = read64(file, optional + 24);
    auto sizeOfImage = read32(file, optional + 56);
    auto directories = read32(file, optional + 108);
    if (!imageBase || !sizeOfImage || !directories)
        return damaged("en-tête optionnel tronqué");
    image.imageBase = *imageBase;
    image.sizeOfImage = *sizeOfImage;

    // The section table starts where the declared size of the optional header ends, so that size
    // is used and not a fixed one.
    std::uint64_t sectionsAt = optional + *optionalSize;
    if (!slice(file, sectionsAt, std::uint64_t{*sectionCount} * 40))
        return damaged("table des sections hors du fichier");
    for (std::uint16_t i = 0; i < *sectionCount; ++i) {
        std::uint64_t at = sectionsAt + std::uint64_t{i} * 40;
        PeSection section;
        auto name = *slice(file, at, 8);
        // A name of eight characters has no terminator; the search then stops at the end of the
        // field.
        section.name.assign(name.begin(), std::find(name.begin(), name.end(), 0));
        section.virtualSize = *read32(file, at + 8);
        section.virtualAddress = *read32(file, at + 12);
        section.rawSize = *read32(file, at + 16);
        section.rawOffset = *read32(file, at + 20);
        std::uint32_t flags = *read32(file, at + 36);
        // Either flag is enough to make the section count as code.
        section.executable = (flags & (kSectionExecute | kSectionCode)) != 0;
        image.sections.push_back(std::move(section));
    }

    // The directory must be both counted and within the optional header: entry 3 occupies offsets
    // 136 to 143, so the header needs 112 + 8 * 4 = 144 bytes.
    if (functionTable && *directories > kExceptionDirectory &&
        *optionalSize >= 112 + 8 * (kExceptionDirectory + 1)) {
        std::uint32_t rva = *read32(file, optional + 112 + 8 * kExceptionDirectory);
        std::uint32_t size = *read32(file, optional + 116 + 8 * kExceptionDirectory);
        if (size != 0) {
            // An entry takes 12 bytes; a partial one at the end is dropped.
            auto table = image.atRva(rva, size - size % 12);
            if (!table)
                return Error{
                    "la table des fonctions (.pdata) n'est pas dans ce fichier : donnez l'exécutable livré, "
                    "pas son fichier .debug"};
            for (std::size_t at = 0; at + 12 <= table->size(); at += 12) {
                RuntimeFunction f{*read32(*table, at), *read32(*table, at + 4), *read32(*table, at + 8)};
                // Leaves out empty or reversed entries, such as zero padding, which can hold no
                // address.
                if (f.begin < f.end)
                    image.functions.push_back(f);
            }
            std::sort(image.functions.begin(), image.functions.end(),
                      [](const RuntimeFunction& a, const RuntimeFunction& b) { return a.begin < b.begin; });
        }
    }
    return image;
}

std::vector<FunctionSymbol> PeImage::functionSymbols() const {
    constexpr std::uint64_t kRecord = 18;
    constexpr std::uint8_t kExternal = 2, kStatic = 3;
    std::vector<FunctionSymbol> symbols;
    // A table position of 0 means that there is no symbol table. Checking all the records here
    // lets the loop dereference its reads.
    if (symbolTableAt == 0 || !slice(file, symbolTableAt, std::uint64_t{symbolCount} * kRecord))
        return symbols;
    // The string table follows the last record. Its first 4 bytes give its size, themselves
    // included, which is why a name offset below 4 is rejected later.
    std::uint64_t strings = symbolTableAt + std::uint64_t{symbolCount} * kRecord;
    std::uint32_t stringsSize = read32(file, strings).value_or(0);
    for (std::uint64_t i = 0; i < symbolCount; ++i) {
        std::uint64_t at = symbolTableAt + i * kRecord;
        std::uint32_t value = *read32(file, at + 8);
        auto section = static_cast<std::int16_t>(*read16(file, at + 12));
        std::uint8_t storage = *read8(file, at + 16);
        // Must come before any `continue`, or auxiliary records would be read as symbols. Record 5
        // with two of them moves `i` to 7, and the loop goes on at 8.
        i += *read8(file, at + 17); // auxiliary records
        // Section numbers count from 1; zero and negative values mark symbols that belong to no
        // section, hence the signed cast.
        if ((storage != kExternal && storage != kStatic) || section < 1 ||
            static_cast<std::size_t>(section) > sections.size() || !sections[section - 1].executable)
            continue;
        std::string name;
        // Four zero bytes mean that the name is in the string table, at the offset in the next
        // four; otherwise it is stored in the record itself, in up to eight bytes.
        if (*read32(file, at) == 0) {
            std::uint32_t offset = *read32(file, at + 4);
            if (offset < 4 || offset >= stringsSize)
                continue;
            auto text = slice(file, strings + offset, stringsSize - offset);
            if (!text)
                continue;
            name.assign(text->begin(), std::find(text->begin(), text->end(), 0));
        } else {
            auto text = *slice(file, at, 8);
            name.assign(text.begin(), std::find(text.begin(), text.end(), 0));
        }
        // Names starting with a dot, such as the section symbol .text, name no function.
        if (name.empty() || name[0] == '.')
            continue;
        // The value is relative to its section: 0x2c0 in a section at 0x1000 gives RVA 0x12c0.
        symbols.push_back({sections[section - 1].virtualAddress + value, std::move(name)});
    }
    std::sort(symbols.begin(), symbols.end(),
              [](const FunctionSymbol& a, const FunctionSymbol& b) { return a.rva < b.rva; });
    return symbols;
}

std::string nameBySymbols(const std::vector<FunctionSymbol>& symbols, std::uint32_t rva,
                          const PeImage* code) {
    // Needs `symbols` sorted by RVA. When several share an address, the last of them is taken.
    auto after = std::upper_bound(symbols.begin(), symbols.end(), rva,
                                  [](std::uint32_t value, const FunctionSymbol& s) { return value < s.rva; });
    if (after == symbols.begin())
        return {};
    const FunctionSymbol& symbol = *(after - 1);
    // For `rva` 0x1410 in a table entry that begins at 0x1400, a symbol at 0x1000 is turned down.
    // When no entry covers `rva`, there is no limit and the nearest symbol stands.
    if (code != nullptr)
        if (const RuntimeFunction* function = code->functionAt(rva); function && symbol.rva < function->begin)
            return {};
    std::string name = symbol.name;
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free. A name it cannot demangle,
    // such as a plain C one, is kept as it is.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled)
        name = demangled.get();
    return rva == symbol.rva ? name : name + "+" + hex(rva - symbol.rva, 0);
}

} // namespace tolvarin::dump
