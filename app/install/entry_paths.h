#pragma once
// Pure path rules for unpacking archive entries into a client folder. Paths follow Windows rules on every
// system ('\' and '/' both separate elements); the result is written with the platform's separator so that
// the same code drives the real file system natively and on Windows.
#include "platform/paths.h"

#include <string>
#include <string_view>

// Cleans a path lexically: repeated separators collapse, "." elements go, each ".." removes the element
// before it (at a root it is dropped), and a trailing separator goes unless the path is a root. A drive
// ("C:") or share ("\\server\share") prefix is kept as it is. Letter case is kept.
std::string cleanPath(std::string_view path, char separator = kPathSeparator);

// `base` and `name` joined with one separator, then cleaned.
std::string joinClean(std::string_view base, std::string_view name, char separator = kPathSeparator);

// Whether Windows would write the entry name (with '/' or '\' separators) as the plain file it names. Not
// so: a colon anywhere (drive letters, alternate data streams), a NUL byte, an absolute or UNC name, an
// element that Windows trims (ending in a dot or a space; "." and ".." are path steps, not names), or a
// reserved device name as any element (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension, any case).
bool windowsWritesAsNamed(std::string_view name);
