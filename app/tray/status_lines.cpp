/*
 * Turns one copy of the state into the texts of the tray menu, in French or English. Each line is
 * chosen on its own by the first condition that holds, and the two folder searches run anew on
 * each call, so a result can change while the state stays the same.
 */
#include "tray/status_lines.h"

#include "wow/clients.h"
#include "wow/forever_clients.h"

#include <cstdio>

namespace tolvarin::tray {

// Day before month in both languages, each number padded to two digits: 7 March at 9:05 gives
// "07/03 09:05".
std::string shortDateTime(const base::Timestamp& t) {
    const base::CivilTime c = t.civil();
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", c.day, c.month, c.hour, c.minute);
    return text;
}

StatusLines statusLines(const core::State& state, bool french) {
    StatusLines lines;
    // The missing client comes first: it replaces even a known date of the last upload.
    if (wow::findClients(state.WowDir).empty())
        lines.upload = french ? "Tolvarin introuvable dans WoW" : "Tolvarin not found in WoW";
    else if (state.LastUpload.isZero())
        lines.upload = french ? "Aucun envoi pour l'instant" : "Nothing sent yet";
    else
        lines.upload = (french ? "Dernier envoi : " : "Last upload: ") + shortDateTime(state.LastUpload);

    if (!state.DataDate.empty())
        lines.routeData = (french ? "Données de route du " : "Route data from ") + state.DataDate;
    else
        lines.routeData = french ? "Données de route : pas encore publiées" : "Route data: not published yet";

    // An AddonVersion in the state is shown only while a forever client is found.
    if (wow::foreverClients(state.WowDir).empty())
        lines.addon = french ? "WoW Forever introuvable" : "WoW Forever not found";
    else if (!state.AddonVersion.empty())
        lines.addon = (french ? "Addon installé : " : "Addon installed: ") + state.AddonVersion;
    else
        lines.addon =
            french ? "Addon : géré à part (CurseForge...)" : "Addon: managed elsewhere (CurseForge...)";

    lines.questieRetry = state.QuestieMissing;

    if (!state.QuestieLatest.empty())
        lines.questie = (french ? "Questie / QuestieDB : " : "Questie / QuestieDB: ") + state.QuestieLatest;
    else
        lines.questie = french ? "Questie : mises à jour automatiques" : "Questie: automatic updates";
    return lines;
}

} // namespace tolvarin::tray
