#pragma once
// The one-shot road's report of what game discovery finds.
#include <string>

namespace tolvarin::main {

// One "client : ..." line per client carrying the guide addon, then one "client Forever : ..." line per
// forever client with its guide addon version, each ending with a line feed. Empty when nothing is found.
std::string clientReport(const std::string& wowDir);

} // namespace tolvarin::main
