#pragma once
// The test build's crash switch: TOLVARIN_TEST_CRASH=fault, terminate or abort crashes the tray road once its
// icon is shown, so that the scenarios see the dump of each kind of crash. The program's executables link
// one of two files for it: crash_switch.cpp in the test build's TolvarinApp, crash_switch_off.cpp (which
// does nothing) everywhere else, a release above all.
namespace tolvarin::main {
void crashIfAsked();
} // namespace tolvarin::main
