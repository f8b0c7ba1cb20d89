#pragma once
struct App;

// One sync under the application mutex: a light sync (upload, presence file) or a full one (also Questie,
// the guide addon and the route data). Each failing step is logged and the next step runs.
void syncOnce(App& app, bool full);
