#include "tray/status_lines.h"

#include "wow/clients.h"
#include "wow/forever_clients.h"

#include <cstdio>

namespace tolvarin::tray {

std::string shortDateTime(const base::Timestamp& t) {
    const base::CivilTime c = t.civil();
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", c.day, c.month, c.hour, c.minute);
    return text;
}

StatusLines statusLines(const core::State& state, core::Language language) {
    const bool inFrench = language == core::Language::French;
    StatusLines lines;
    if (wow::findClients(state.WowDir).empty())
        lines.upload = inFrench ? "Tolvarin introuvable dans WoW" : "Tolvarin not found in WoW";
    else if (state.LastUpload.isZero())
        lines.upload = inFrench ? "Aucun envoi pour l'instant" : "Nothing sent yet";
    else
        lines.upload = (inFrench ? "Dernier envoi : " : "Last upload: ") + shortDateTime(state.LastUpload);

    if (!state.DataDate.empty())
        lines.routeData = (inFrench ? "Données de route du " : "Route data from ") + state.DataDate;
    else
        lines.routeData =
            inFrench ? "Données de route : pas encore publiées" : "Route data: not published yet";

    if (wow::foreverClients(state.WowDir).empty())
        lines.addon = inFrench ? "WoW Forever introuvable" : "WoW Forever not found";
    else if (!state.AddonVersion.empty())
        lines.addon = (inFrench ? "Addon installé : " : "Addon installed: ") + state.AddonVersion;
    else
        lines.addon =
            inFrench ? "Addon : géré à part (CurseForge...)" : "Addon: managed elsewhere (CurseForge...)";

    lines.questieRetry = state.QuestieMissing;

    if (!state.QuestieLatest.empty())
        lines.questie = (inFrench ? "Questie / QuestieDB : " : "Questie / QuestieDB: ") + state.QuestieLatest;
    else
        lines.questie = inFrench ? "Questie : mises à jour automatiques" : "Questie: automatic updates";
    return lines;
}

} // namespace tolvarin::tray
