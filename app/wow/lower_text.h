#pragma once
// Lower-casing of UTF-8 text for case-insensitive comparison of paths.
#include <string>
#include <string_view>

// ASCII letters and the capital letters of the Latin-1, Latin Extended-A, Greek and Cyrillic blocks become
// small letters; everything else, invalid UTF-8 included, is kept byte for byte.
std::string lowerText(std::string_view utf8);
