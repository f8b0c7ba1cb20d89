#pragma once
// The long form of Windows paths, and back. The Windows file functions refuse a plain path of 260 characters
// or more unless the system's long-path policy is on; the same path written "\\?\C:\..." (or
// "\\?\UNC\host\share\..." for a network share) has no such limit. That form is taken literally by the
// system, so the path is cleaned first. Pure text code, compiled on every build so that it is tested
// natively; only the Windows file functions use it, and the long form never leaves them (messages name the
// path as given).
#include <string>
#include <string_view>

namespace tolvarin::platform {

// "C:\x" or "C:/x" -> "\\?\C:\x"; "\\host\share\x" -> "\\?\UNC\host\share\x", both cleaned ("." and ".."
// elements resolved, '/' turned into '\', repeated and trailing separators dropped). Everything else is
// returned unchanged: paths already in a long or device form ("\\?\", "\\.\"), relative paths, paths
// relative to a drive's current folder ("C:x") or to the current drive's root ("\x"), and text that is not a
// whole UNC share name.
std::string longPathForm(std::string_view path);

// "\\?\C:\x" -> "C:\x" and "\\?\UNC\host\share\x" -> "\\host\share\x"; any other text is returned as it is.
std::string stripExtendedPrefix(std::string_view path);

} // namespace tolvarin::platform
