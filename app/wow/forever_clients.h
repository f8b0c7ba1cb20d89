#pragma once
// Forever clients: client folders whose game version is 1.60 or later in the 1.x line. The version comes
// from the root's .build.info, looked up by the product named in the client's .flavor.info.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::wow {

// Product name -> version from the root's .build.info; empty when the file cannot be read.
std::map<std::string, std::string> buildVersions(const std::string& root);

// The same from the file's bytes. Lines end at line feeds (a carriage return before one is dropped); the
// first line is the header, whose cells name their columns by the part before "!". A line longer than
// 65,535 bytes ends the reading with the table built so far.
std::map<std::string, std::string> parseBuildInfo(std::string_view content);

// The product name: the second line of the client folder's .flavor.info, trimmed; empty when there is none.
std::string flavorProduct(const std::string& clientFolder);

// Whether a version is 1.N... with N (a signed decimal) at least 60.
bool isForeverVersion(std::string_view version);

// The forever client folders, in root order and, within a root, in byte order of the folder names.
std::vector<std::string> foreverClients(const std::string& wowDir);

} // namespace tolvarin::wow
