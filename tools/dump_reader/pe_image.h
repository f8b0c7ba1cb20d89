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

    Bytes file;
};

// `file` stays alive as long as the image.
Result<PeImage> parsePe(Bytes file);

} // namespace tolvarin::dump
