#pragma once
// The interface language: French or English texts, chosen once at start; and the row of a layer's table of
// texts, looked up by language, so that only this file and the tables know which languages there are.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::core {

enum class Language { English, French };

// French when the first preferred UI language name starts with "fr" (any letter case); English otherwise.
Language languageOfList(const std::vector<std::string>& names);
// The language of the system's preferred UI languages.
Language systemLanguage();

// One interface text of a layer: its id and its wording in each language. A text with values is a format
// string for base::format, with the same verbs in the same order in every language.
template <class Id> struct TextRow {
    Id id;
    std::string_view french;
    std::string_view english;
};

// Whether row i of `rows` holds the id of value i, for every id before `end` and no more: a table its ids
// index. Each layer's table asserts it when it is compiled.
template <class Id, std::size_t N> constexpr bool indexedByIds(const TextRow<Id> (&rows)[N], Id end) {
    if (N != static_cast<std::size_t>(end))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    return true;
}

// The wording of `id` in `language`, from a table indexed by its ids.
template <class Id, std::size_t N>
constexpr std::string_view textIn(const TextRow<Id> (&rows)[N], Id id, Language language) {
    const TextRow<Id>& row = rows[static_cast<std::size_t>(id)];
    return language == Language::French ? row.french : row.english;
}

} // namespace tolvarin::core
