#pragma once
// The tray's interface texts: the menu's titles, its status lines and the answer to a second start, in each
// language (the table is texts.cpp).
#include "core/language.h"

#include <string_view>

namespace tolvarin::tray {

enum class TextId {
    // Menu titles.
    QuestieRetry,
    SyncNow,
    OpenSite, // %s: the site's host name
    ShowLog,
    Autostart,
    Quit,
    // Status lines.
    NoGuideClient,
    NothingSentYet,
    LastUpload,    // %s: day/month hours:minutes
    RouteDataFrom, // %s: the route data's date
    RouteDataNotPublished,
    NoForeverClient,
    AddonInstalled, // %s: the addon's version
    AddonManagedElsewhere,
    QuestieVersions, // %s: the Questie and QuestieDB versions
    QuestieAutomatic,
    // The balloon that answers a second start.
    AlreadyRunning,
    Count // not a text: the number of texts
};

// The text of `id` in `language`; a text with values is a format string for base::format.
std::string_view text(TextId id, core::Language language);

} // namespace tolvarin::tray
