#pragma once
// The reparse tag of one entry, read as a folder listing reports it.
#include <string>

#include <windows.h>

namespace tolvarin::platform {

// The tag of the reparse point at `path` (a wide path as widePath gives it), read from its parent's listing
// of that exact name, so that nothing is opened (a cloud placeholder is not fetched for it);
// kUnknownReparseTag when the listing does not report one.
DWORD reparseTagOf(const std::wstring& path);

// Whether a walk enters the entry with these attributes and, for a reparse point, this tag: a folder that is
// no reparse point, or one whose tag entersReparseTag accepts.
bool entersFolder(DWORD attributes, DWORD tag);

} // namespace tolvarin::platform
