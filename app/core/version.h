#pragma once

namespace tolvarin::core {
// The program's own version; the upload header, the agent text and the tray title carry it too. Defined in
// a file generated from the project's version, so that a test build can link the same code under another
// version.
extern const char appVersion[];
} // namespace tolvarin::core
