#pragma once
// Pure path rules for unpacking archive entries into a client folder. Entry names follow Windows rules on
// every system: '\' and '/' both separate elements.
#include <string>
#include <string_view>

namespace tolvarin::install {

// `base` joined with `name`, whose elements may be separated by '\' or '/', then cleaned lexically by the
// host's rules: repeated separators collapse, "." elements go, each ".." removes the element before it.
std::string joinClean(std::string_view base, std::string_view name);

// Whether Windows would write the entry name (with '/' or '\' separators) as the plain file it names. Not
// so: a colon anywhere (drive letters, alternate data streams), a NUL byte, an absolute or UNC name, an
// element that Windows trims (ending in a dot or a space; "." and ".." are path steps, not names), or a
// reserved device name as any element (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension, any case).
bool windowsWritesAsNamed(std::string_view name);

} // namespace tolvarin::install
