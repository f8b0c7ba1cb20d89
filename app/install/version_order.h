#pragma once
// The one version order behind every newer-than decision (addon, Questie, the program itself).
#include <cstdint>
#include <string_view>

namespace tolvarin::install {

// True when version a is strictly newer than b. One leading small "v" is dropped from each; the rest is
// split at "." and compared part by part as signed decimal numbers. A part that is not a number counts as
// 0, a missing part as 0, and a number beyond the 64-bit range as the nearest limit.
bool newer(std::string_view a, std::string_view b);

// The value of one version part under that order.
std::int64_t versionPartValue(std::string_view part);

} // namespace tolvarin::install
