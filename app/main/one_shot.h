#pragma once
struct App;

// The one-shot road: log to standard output, print the clients found, run one full sync.
void runOneShot(App& app);
