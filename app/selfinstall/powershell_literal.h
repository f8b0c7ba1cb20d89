#pragma once
// Text inserted into a PowerShell script as a single-quoted string literal.
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

// The literal whose value is exactly `utf8`: enclosed in single quotes, with every quote character that
// PowerShell accepts as a single quote doubled as itself, so that the value can neither end the literal nor
// add a command to the script. Those quote characters are the apostrophe (') and the typographic quotes
// U+2018, U+2019, U+201A and U+201B. Everything else, invalid UTF-8 included, is kept byte for byte.
std::string powershellLiteral(std::string_view utf8);

} // namespace tolvarin::selfinstall
