/*
 * Builds a game folder on disk and compares the complete text clientReport returns, so order,
 * wording and escaping are checked together. All client lines come before the client Forever
 * lines, and _anniversary_ leads each group although _retail_ is written first. A root that does
 * not exist gives empty text.
 */
#include "main/client_report.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvarin::main {

TEST(ClientReport, LinesInOrder) {
    test::TempDir dir("report-Hélène");
    const std::string root = dir.mkdir("WoW");
    dir.write("WoW/.build.info", "Product!STRING:0|Version!STRING:0\nwow_anniversary|1.60.0\nwow|11.1.5\n");
    dir.write("WoW/_retail_/.flavor.info", "[Flavor]\nwow\n");
    dir.write("WoW/_retail_/Interface/AddOns/Tolvarin/Tolvarin.toc", "## Version: 2.0\n");
    dir.write("WoW/_anniversary_/.flavor.info", "[Flavor]\nwow_anniversary\n");
    // The quotes and the backslash in this version must come back escaped inside the quoted
    // version of the Forever line.
    dir.write("WoW/_anniversary_/Interface/AddOns/Tolvarin/Tolvarin.toc", "## Version: \"2.1\"\\x\n");
    dir.write("WoW/_anniversary_/WTF/Account/A/SavedVariables/Tolvarin.lua", "x");
    dir.write("WoW/_anniversary_/WTF/Account/B/SavedVariables/Tolvarin.lua", "x");
    // With only a flavor file, this folder gets no client line but still a Forever line, with an
    // empty version.
    dir.write("WoW/_ptr_/.flavor.info", "[Flavor]\nwow_anniversary\n");

    const std::string want = "client : " + dir.sub("WoW/_anniversary_") +
                             " (2 fichier(s) Tolvarin.lua, dev=false)\n"
                             "client : " +
                             dir.sub("WoW/_retail_") +
                             " (0 fichier(s) Tolvarin.lua, dev=false)\n"
                             "client Forever : " +
                             dir.sub("WoW/_anniversary_") +
                             " (Tolvarin \"\\\"2.1\\\"\\\\x\")\n"
                             "client Forever : " +
                             dir.sub("WoW/_ptr_") + " (Tolvarin \"\")\n";
    EXPECT_EQ(clientReport(root), want);
    EXPECT_EQ(clientReport(dir.sub("nothing")), "");
}

} // namespace tolvarin::main
