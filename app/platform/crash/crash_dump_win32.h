#pragma once
// The crash handler's own allocation-free pieces, shown to the Windows tests so that they hold them to the
// core's naming and keeping rules (core/crash_files.h). Only app/platform's Windows files and the Windows
// tests use this header.
#include <windows.h>

#include <cstddef>

namespace tolvarin::platform::crash {

inline constexpr std::size_t kStampLength = 15; // "yyyymmdd-hhmmss"
inline constexpr std::size_t kNameCapacity = MAX_PATH;

// The stamp of a UTC time, without its terminating zero.
void formatStamp(wchar_t (&out)[kStampLength], const SYSTEMTIME& utc);

// Writes `start` (the folder, its backslash and "<program>-<version>-"), the stamp, "-<sequence>" from 2 on
// and ".dmp" into `out`, with its terminating zero. False when it does not fit.
bool formatDumpPath(wchar_t* out, std::size_t capacity, const wchar_t* start, std::size_t startLength,
                    const wchar_t (&stamp)[kStampLength], unsigned sequence);

// Creates the dump file for a crash stamped `stamp`: "<start><stamp>.dmp", or "-2", "-3"... (up to 99) when
// that name is taken by a crash of the same second. The file's path is left in `path`; INVALID_HANDLE_VALUE
// when no file could be made.
HANDLE createDumpFile(wchar_t* path, std::size_t capacity, const wchar_t* start, std::size_t startLength,
                      const wchar_t (&stamp)[kStampLength]);

// What orders the program's dumps: the stamp, then the sequence, then the name.
struct DumpKey {
    wchar_t stamp[kStampLength] = {};
    unsigned sequence = 1;
    wchar_t name[kNameCapacity] = {};
};
// Whether `name` is one of `program`'s dumps ("<program>-<version>-<stamp>[-<n>][.logged].dmp"), and its key.
bool parseDumpName(const wchar_t* name, const wchar_t* program, DumpKey& key);
// Whether `a` is newer than `b`.
bool newerDump(const DumpKey& a, const DumpKey& b);

// Removes `program`'s dumps from `folder` (ending in a backslash) but for the 3 newest; other files stay.
// `scratch` holds the paths it builds.
void pruneDumps(const wchar_t* folder, std::size_t folderLength, const wchar_t* program, wchar_t* scratch,
                std::size_t scratchCapacity);

} // namespace tolvarin::platform::crash
