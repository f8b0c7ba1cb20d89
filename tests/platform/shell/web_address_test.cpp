// What the shell may be handed as a web address: an https address only, since the shell opens files and
// programs just as readily.
#include "platform/shell/web_address.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

// The scheme matches in any letter case, and what follows the two slashes may not be empty or
// start with a slash, a question mark or an @. Blanks, quotes, backslashes, pipes, line breaks and
// non-ASCII letters are refused even after a good host name.
TEST(WebAddress, OnlyHttpsAddressesAreOpened) {
    const struct {
        const char* address;
        bool opens;
    } rows[] = {
        {"https://tolvarin.app", true},
        {"HTTPS://tolvarin.app/guide?lang=fr&x=1#top", true},
        {"https://127.0.0.1:8443/", true},
        {"https://[::1]/", true},
        {"http://tolvarin.app", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"https://@host", false},
        {"https://tolvarin.app/a b", false},
        {"https://tolvarin.app/\"x\"", false},
        {"https://tolvarin.app/\\x", false},
        {"https://tolvarin.app/|calc", false},
        {"https://tolvarin.app/\n", false},
        {"https://tolvarin.app/é", false},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"calc", false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(isHttpsAddress(row.address), row.opens) << row.address;
}

TEST(WebAddress, AnythingElseIsRefusedBeforeTheShell) {
    for (const char* address : {"http://tolvarin.app", "C:\\Windows\\System32\\calc.exe", ""}) {
        // The message is checked as well as the failure, because an error alone could also come
        // from a start the shell attempted. The French text shows that the address check itself
        // turned it down.
        const Status opened = openWebAddress(address);
        ASSERT_FALSE(opened.ok()) << address;
        EXPECT_NE(opened.error().message.find("pas une adresse https"), std::string::npos) << address;
    }
}

} // namespace tolvarin::platform
