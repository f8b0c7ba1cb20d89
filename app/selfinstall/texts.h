#pragma once
// The self-management's interface texts (the uninstall's boxes), in each language (the table is texts.cpp).
#include "core/language.h"

#include <string_view>

namespace tolvarin::selfinstall {

enum class TextId {
    UninstallQuestion,
    StillRunning,
    Count // not a text: the number of texts
};

// The text of `id` in `language`; a text with values is a format string for base::format.
std::string_view text(TextId id, core::Language language);

} // namespace tolvarin::selfinstall
