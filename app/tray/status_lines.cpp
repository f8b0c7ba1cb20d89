/*
 * Turns one copy of the state into the lines that the tray menu shows. Each line takes the first
 * case that applies, and a value that is present goes through base::format into its text from the
 * table.
 */
#include "tray/status_lines.h"

#include "base/format.h"
#include "tray/texts.h"
#include "wow/clients.h"
#include "wow/forever_clients.h"

#include <cstdio>

namespace tolvarin::tray {

std::string shortDateTime(const base::Timestamp& t) {
    const base::CivilTime c = t.civil();
    // Two digits per field: day 5, month 3 at 9:07 gives "05/03 09:07", eleven characters that fit
    // well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", c.day, c.month, c.hour, c.minute);
    return text;
}

StatusLines statusLines(const core::State& state, core::Language language) {
    const auto say = [language](TextId id) { return std::string(text(id, language)); };
    const auto sayWith = [language](TextId id, const std::string& value) {
        return base::format(text(id, language), value);
    };
    StatusLines lines;
    // The client search comes first, so an upload date already in the state stays hidden while no
    // client is found.
    if (wow::findClients(state.WowDir).empty())
        lines.upload = say(TextId::NoGuideClient);
    else if (state.LastUpload.isZero())
        lines.upload = say(TextId::NothingSentYet);
    else
        lines.upload = sayWith(TextId::LastUpload, shortDateTime(state.LastUpload));

    if (!state.DataDate.empty())
        lines.routeData = sayWith(TextId::RouteDataFrom, state.DataDate);
    else
        lines.routeData = say(TextId::RouteDataNotPublished);

    // An empty version counts as managed elsewhere only once a forever client has been found.
    if (wow::foreverClients(state.WowDir).empty())
        lines.addon = say(TextId::NoForeverClient);
    else if (!state.AddonVersion.empty())
        lines.addon = sayWith(TextId::AddonInstalled, state.AddonVersion);
    else
        lines.addon = say(TextId::AddonManagedElsewhere);

    lines.questieRetry = state.QuestieMissing;

    if (!state.QuestieLatest.empty())
        lines.questie = sayWith(TextId::QuestieVersions, state.QuestieLatest);
    else
        lines.questie = say(TextId::QuestieAutomatic);
    return lines;
}

} // namespace tolvarin::tray
