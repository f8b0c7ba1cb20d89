#pragma once
// Checks of a layer's table of interface texts, row by row, whatever the layer.
#include "core/language.h"

#include <string>
#include <string_view>

namespace tolvarin::test {

// The format verbs of a text in their order ("sd" for "%s at %d"); "%%" is no verb and is left out.
std::string formatVerbs(std::string_view text);

// One row: both wordings there and different (a text the same in every language has no place in a table of
// translations), their verbs the same in the same order, and each verb one that base::format knows.
void expectTextRow(int id, std::string_view french, std::string_view english);

// Every row of the table that `text` reads, for the ids before `end`.
template <class Id> void expectEveryTextRow(Id end, std::string_view (*text)(Id, core::Language)) {
    for (int i = 0; i < static_cast<int>(end); ++i)
        expectTextRow(i, text(static_cast<Id>(i), core::Language::French),
                      text(static_cast<Id>(i), core::Language::English));
}

} // namespace tolvarin::test
