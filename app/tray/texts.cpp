/*
 * Holds the tray's wording as one constant table, a row per TextId with the French text before the
 * English one, and looks texts up in it by id and language.
 */
#include "tray/texts.h"

namespace tolvarin::tray {

namespace {
using Row = core::TextRow<TextId>;

// A "%s" must stand in both languages of a row or in neither, because the caller passes the same
// value whichever language is chosen: statusLines gives LastUpload one date.
constexpr Row kTexts[] = {
    {TextId::QuestieRetry, "⚠ Questie manquant : réessayer l'installation",
     "⚠ Questie missing: retry install"},
    {TextId::SyncNow, "Synchroniser maintenant", "Sync now"},
    {TextId::OpenSite, "Ouvrir %s", "Open %s"},
    {TextId::ShowLog, "Voir le journal", "Show log"},
    {TextId::Autostart, "Lancer avec Windows", "Start with Windows"},
    {TextId::Quit, "Quitter", "Quit"},

    {TextId::NoGuideClient, "Tolvarin introuvable dans WoW", "Tolvarin not found in WoW"},
    {TextId::NothingSentYet, "Aucun envoi pour l'instant", "Nothing sent yet"},
    {TextId::LastUpload, "Dernier envoi : %s", "Last upload: %s"},
    {TextId::RouteDataFrom, "Données de route du %s", "Route data from %s"},
    {TextId::RouteDataNotPublished, "Données de route : pas encore publiées",
     "Route data: not published yet"},
    {TextId::NoForeverClient, "WoW Forever introuvable", "WoW Forever not found"},
    {TextId::AddonInstalled, "Addon installé : %s", "Addon installed: %s"},
    {TextId::AddonManagedElsewhere, "Addon : géré à part (CurseForge...)",
     "Addon: managed elsewhere (CurseForge...)"},
    {TextId::QuestieVersions, "Questie / QuestieDB : %s", "Questie / QuestieDB: %s"},
    {TextId::QuestieAutomatic, "Questie : mises à jour automatiques", "Questie: automatic updates"},

    {TextId::AlreadyRunning,
     "Tolvarin est déjà lancé : son icône est près de l'horloge (ou sous la flèche ^).",
     "Tolvarin is already running: its icon is near the clock (or under the ^ arrow)."},
};
// Stops the build when the rows and the enum drift apart: an id added between SyncNow and OpenSite
// needs its row at that same place.
static_assert(core::indexedByIds(kTexts, TextId::Count), "one row per id, in the order of the ids");
} // namespace

// Count has no row, so it must not be passed as an id.
std::string_view text(TextId id, core::Language language) {
    return core::textIn(kTexts, id, language);
}

} // namespace tolvarin::tray
