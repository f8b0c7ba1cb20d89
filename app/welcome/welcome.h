#pragma once
// The first-run boxes: a greeting while the first full sync runs, then a report of what each forever client
// now holds.
#include "core/language.h"

#include <string>
#include <string_view>

namespace tolvarin::core {
struct App;
}

namespace tolvarin::welcome {

// The report under construction: its text and whether it must warn (a missing addon, no forever client).
struct Report {
    std::string text;
    bool warn = false;
};

// The greeting's text in the interface language.
std::string greetingText(core::Language language);

// Shows the greeting on a thread of its own and returns at once.
void welcomeStart(core::Language language);

// Appends one addon's line: "   ✔ name version" (one leading lower-case "v" dropped from the version), or
// the "not installed yet" line, which makes the report warn, when the version is empty.
void addonLine(Report& report, std::string_view name, std::string_view version, core::Language language);

// The whole report for the forever clients of `wowDir`, read from the game folders now.
Report welcomeReport(const std::string& wowDir, core::Language language);

// The report's title, the same whatever it holds.
std::string reportTitle(core::Language language);

// Builds the report from the current game folders and shows it; returns when the user has closed the box.
void welcomeDone(core::App& app);

} // namespace tolvarin::welcome
