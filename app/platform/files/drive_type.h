#pragma once
// What a drive letter stands for. Looking at a network drive whose server cannot be reached stalls for
// seconds, and looking at a DVD drive spins it up: the game is looked for by drive letter only on the PC's
// own disks and on removable ones (a game on a USB disk).
namespace tolvarin::platform {
enum class DriveType { Fixed, Removable, Network, Optical, RamDisk, None, Unknown };

// The type of the drive with the letter `letter` (A to Z, either case), as the system reports it without
// reading the drive. POSIX has no drive letters: None.
DriveType driveType(char letter);
} // namespace tolvarin::platform
