#pragma once

// The program's own version; the upload header, the agent text and the tray title carry it too.
inline constexpr const char* appVersion = "0.4.4";
