#pragma once
// The application object, declared for headers that only pass it on.

namespace tolvarin::core {
struct App;
} // namespace tolvarin::core
