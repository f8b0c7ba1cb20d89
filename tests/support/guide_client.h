#pragma once
// Clients that carry the guide addon, and their saved-variables files, in a GameTree (for the sync tests).
#include "support/game_tree.h"
#include "wow/clients.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tolvarin::test {

// Adds the client folder `name` to the tree with the guide addon (Tolvarin.toc) and, when `dataFolder`, the
// addon's Data folder.
wow::Client addGuideClient(GameTree& tree, const std::string& name, bool dataFolder = true);

// Writes an account's saved-variables file of the client, last modified `age` ago, and returns its path.
std::string writeSaved(const wow::Client& client, std::string_view account, std::string_view content,
                       std::chrono::nanoseconds age = std::chrono::minutes(5));

// Sets a file's modification time to `age` before now (a negative age lies in the future).
void setAge(const std::string& path, std::chrono::nanoseconds age);

} // namespace tolvarin::test
