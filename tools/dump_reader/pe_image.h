#pragma once
// A PE32+ image read from its file: the link-time base, the sections and the function table of .pdata, so
// that an address of the running image can be named and its frame unwound.
#include "base/error.h"
#include "bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin::dump {

struct PeSection {
    std::string name;
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawOffset = 0;
    std::uint32_t rawSize = 0;
    bool executable = false;
};

struct RuntimeFunction {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t unwindInfo = 0;
};

// A function's name from the COFF symbol table (mangled, as the linker wrote it) and its RVA.
struct FunctionSymbol {
    std::uint32_t rva = 0;
    std::string name;
};

class PeImage {
public:
    std::uint64_t imageBase = 0;
    std::uint32_t sizeOfImage = 0;
    std::vector<PeSection> sections;
    std::vector<RuntimeFunction> functions; // sorted by begin

    // The `length` bytes at `rva`, when the file holds them all in one section.
    std::optional<Bytes> atRva(std::uint64_t rva, std::uint64_t length) const;
    // Whether `rva` lies in an executable section.
    bool isCode(std::uint64_t rva) const;
    // The function table entry holding `rva`.
    const RuntimeFunction* functionAt(std::uint32_t rva) const;

    // The function symbols of the COFF symbol table, sorted by RVA (none in a stripped exe).
    std::vector<FunctionSymbol> functionSymbols() const;

    Bytes file;
    std::uint32_t symbolTableAt = 0;
    std::uint32_t symbolCount = 0;
};

// The function holding `rva` by the nearest symbol at or before it, demangled, with the offset into it
// ("name+0x1c"); empty when no symbol precedes it. Given `code`, the exe's function table bounds the guess: a
// symbol before the start of the table's entry holding `rva` names an earlier function (the code at `rva` has
// no symbol of its own, as the static functions of a library built without them), and the answer is empty.
std::string nameBySymbols(const std::vector<FunctionSymbol>& symbols, std::uint32_t rva,
                          const PeImage* code = nullptr);

// `file` stays alive as long as the image. Without `functionTable`, .pdata is not read (a .debug file made by
// objcopy --only-keep-debug keeps the section headers but not their contents).
Result<PeImage> parsePe(Bytes file, bool functionTable = true);

} // namespace tolvarin::dump
