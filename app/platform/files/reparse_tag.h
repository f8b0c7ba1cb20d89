#pragma once
// Which folders a walk enters. On Windows a folder may be a reparse point, tagged with the kind of filter
// that owns it. Cloud providers (OneDrive, iCloud, Dropbox, Google Drive) and storage filters (deduplication,
// compression, projected file systems) tag folders whose content is really there, and that every program
// sees as folders: those are entered. A tag with the name-surrogate bit (symbolic links, junctions, mount
// points, WSL links) names another place, and a walk that entered it would remove or count what lives there:
// those are never entered, and neither is a reparse point whose tag the system does not report (Wine shows a
// Unix symbolic link so).
#include <cstdint>

namespace tolvarin::platform {

// The tag of a reparse point whose kind is not known: Windows never reports it for a real one.
inline constexpr std::uint32_t kUnknownReparseTag = 0;

// Whether a folder that is a reparse point with this tag is entered as a folder.
bool entersReparseTag(std::uint32_t tag);

} // namespace tolvarin::platform
