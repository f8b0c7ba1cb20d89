// The compatibility layers that make the shell start a program elevated.
#include "platform/shell/elevation.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

// RUNASADMIN has to match as a whole word between blanks, in any letter case and at any position.
// Doubled or trailing blanks do no harm, but RUNASADMINX, XRUNASADMIN and the split RUNAS ADMIN
// must not count.
TEST(Elevation, LayersThatRunAsAdministrator) {
    struct Case {
        std::string layers;
        bool runAsAdministrator;
    };
    const Case cases[] = {
        {"", false},
        {"RUNASADMIN", true},
        {"~ RUNASADMIN", true},
        {"$ ~ RUNASADMIN WIN8RTM", true},
        {"~ runasadmin", true},
        {"~  RUNASADMIN ", true},
        {"~ WIN7RTM", false},
        {"~ RUNASINVOKER", false},
        {"~ RUNASADMINX", false},
        {"~ XRUNASADMIN", false},
        {"~ RUNAS ADMIN", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layersRunAsAdministrator(c.layers), c.runAsAdministrator) << c.layers;
}

} // namespace tolvarin::platform
