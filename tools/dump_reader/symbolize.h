#pragma once
// Names for the exe's addresses: function, source file and line from its DWARF, by one run of the MinGW
// addr2line for all of them.
#include "base/error.h"
#include "pe_image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::dump {

struct SourcePlace {
    std::string function;
    std::string location; // file:line, "??:0" when unknown
};

// One address's places, innermost first: more than one when functions were inlined into it.
using Symbol = std::vector<SourcePlace>;

// The output of `addr2line -a -f -C -i`: each address's line ("0x..."), then pairs of lines (function,
// location). One symbol per address, in the order asked.
Result<std::vector<Symbol>> parseAddr2line(std::string_view output, std::size_t addresses);

// Runs addr2line on `debugFile` for the link-time `addresses`.
Result<std::vector<Symbol>> symbolize(const std::string& addr2line, const std::string& debugFile,
                                      const std::vector<std::uint64_t>& addresses);

// For the addresses the DWARF leaves unnamed ("??", or no answer at all), the name from the COFF symbol
// table, with the offset into the function (bounded by `code`'s function table when given); a place without
// a line is then dropped.
void fillFromSymbols(std::vector<Symbol>& symbols, const std::vector<std::uint64_t>& linkAddresses,
                     std::uint64_t imageBase, const std::vector<FunctionSymbol>& table,
                     const PeImage* code = nullptr);

} // namespace tolvarin::dump
