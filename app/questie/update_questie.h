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
// logged and the next one is tried.
Status updateQuestie(core::App& app, QuestieCheck check);

} // namespace tolvarin::questie
