#pragma once
// The first-run boxes' texts, in each language (the table is texts.cpp).
#include "core/language.h"

#include <string_view>

namespace tolvarin::welcome {

enum class TextId {
    Greeting,
    AddonMissing, // %s: the addon's name; a whole line of the report
    NoForeverClient,
    Checklist,
    DetailsInLog,
    AllSet,
    ReportTitle,
    Count // not a text: the number of texts
};

// The text of `id` in `language`; a text with values is a format string for base::format.
std::string_view text(TextId id, core::Language language);

} // namespace tolvarin::welcome
