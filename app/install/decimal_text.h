#pragma once
// Signed decimal integers as version texts write them: an optional "+" or "-", then one or more ASCII digits
// and nothing else.
#include <cstdint>
#include <string_view>

struct DecimalText {
    enum class Kind { Number, NotANumber, OutOfRange } kind;
    std::int64_t value; // the number; the nearest 64-bit limit when OutOfRange; 0 when NotANumber
};

DecimalText readDecimal(std::string_view text);
