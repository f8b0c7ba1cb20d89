// The crash switch itself, linked only into the test build's TolvarinApp (crash_switch.h).
#include "main/crash_switch.h"
#include "platform/env/env.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

namespace tolvarin {
// A write through a null pointer in the program's own code, kept a function of its own in the dump's stack.
// The address is read from a variable the compiler cannot see through, so the store is kept as written.
volatile std::uintptr_t crashAddress = 0;
[[gnu::noinline]] void crashForTests() {
    *reinterpret_cast<volatile int*>(crashAddress) = 1;
}
} // namespace tolvarin

namespace tolvarin::main {
void crashIfAsked() {
    const std::string kind = platform::getEnv("TOLVARIN_TEST_CRASH");
    if (kind == "fault")
        crashForTests();
    else if (kind == "terminate")
        std::terminate();
    else if (kind == "abort")
        std::abort();
}
} // namespace tolvarin::main
