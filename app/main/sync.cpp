#include "main/sync.h"

#include "main/app.h"

#include <mutex>

void syncOnce(App& app, bool full) {
    std::lock_guard lock(app.mu);
    (void)full;
    // The steps are connected here as their units land.
}
