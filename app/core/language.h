#pragma once
// The interface language: French or English texts, chosen once at start.
#include <string>
#include <vector>

namespace tolvarin::core {

// True when the first preferred UI language name starts with "fr" (any letter case).
bool isFrenchLanguageList(const std::vector<std::string>& names);
// Asks the system for the preferred UI languages.
bool isFrench();

// Set once by the start-up step before any task exists; read-only afterwards.
extern bool uiFrench;

} // namespace tolvarin::core
