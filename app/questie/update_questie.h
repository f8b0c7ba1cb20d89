#pragma once
// Keeps Questie and QuestieDB current in every forever client from the Questie project's bundle releases,
// and keeps the state's QuestieMissing, QuestieChecked and QuestieLatest.
#include "core/app_fwd.h"
#include "platform/error.h"

namespace tolvarin::questie {

// Asks GitHub at most once per 6 hours unless `force` is on or some client misses QuestieDB. The archive is
// downloaded at most once per call and removed when the call ends; a client whose extraction fails is
// logged and the next one is tried.
Status updateQuestie(core::App& app, bool force);

} // namespace tolvarin::questie
