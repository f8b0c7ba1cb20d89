// Every executable but the test build's TolvarinApp: no crash switch (crash_switch.h).
#include "main/crash_switch.h"

namespace tolvarin::main {
void crashIfAsked() {}
} // namespace tolvarin::main
