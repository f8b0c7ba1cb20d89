#pragma once
// Keeps Questie and QuestieDB current in every forever client from the Questie project's bundle releases,
// and keeps the state's QuestieMissing, QuestieChecked and QuestieLatest.
#include "base/error.h"
#include "core/app_fwd.h"

namespace tolvarin::questie {

// When the release listing is asked for: at most once per 6 hours, or now (the menu's check).
enum class QuestieCheck { WhenDue, Now };

// Asks GitHub at most once per 6 hours unless the check is Now or some client misses QuestieDB. The archive
// is downloaded at most once per call and removed when the call ends; a client whose extraction fails is
// logged and the next one is tried. On a metered connection (app.meteredConnection, asked once per call and
// only when a client holds an older pair) an older pair waits for a call on an unmetered one unless the
// check is Now; a missing one is installed anyway. While an update waits, a call within the 6 hours asks
// the cost, and on an unmetered connection asks GitHub again. A QuestieChecked later than the present (a
// clock that was ahead) is brought back to the present and saved, and the 6 hours count from there.
Status updateQuestie(core::App& app, QuestieCheck check);

} // namespace tolvarin::questie
