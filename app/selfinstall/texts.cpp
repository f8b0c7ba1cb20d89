#include "selfinstall/texts.h"

namespace tolvarin::selfinstall {

namespace {
using Row = core::TextRow<TextId>;

constexpr Row kTexts[] = {
    {TextId::UninstallQuestion,
     "Désinstaller Tolvarin ? Le programme, ses raccourcis et son lancement avec Windows seront supprimés. "
     "Les addons installés dans le jeu restent en place.",
     "Uninstall Tolvarin? The program, its shortcuts and its start with Windows will be removed. The addons "
     "installed in the game stay in place."},
    {TextId::StillRunning,
     "Tolvarin est encore en cours d'exécution : quittez-le depuis son icône, puis relancez la "
     "désinstallation.",
     "Tolvarin is still running: quit it from its icon, then run the uninstall again."},
};
static_assert(core::indexedByIds(kTexts, TextId::Count), "one row per id, in the order of the ids");
} // namespace

std::string_view text(TextId id, core::Language language) {
    return core::textIn(kTexts, id, language);
}

} // namespace tolvarin::selfinstall
