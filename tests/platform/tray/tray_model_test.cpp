// The tray host's shared decisions: the image the notification area shows and at what side, where the menu
// opens, its theme, and what reaches the window from lower integrity levels.
#include "platform/tray/tray_model.h"
#include "tray/icon.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvarin::platform {

using platform::tray_detail::pickIcoImage;

TEST(PickIcoImage, SmallestThatIsLargeEnough) {
    // The sides are out of order on purpose. For a wanted side of 20, taking the first image that
    // is large enough would give 48, while the right answer is 32.
    const std::vector<std::uint8_t> ico =
        tray::icoFile({{48, {1, 2, 3}}, {16, {4, 5}}, {256, {6}}, {32, {7, 8, 9, 10}}});
    struct Case {
        int wanted;
        int width;
        std::size_t offset;
        std::size_t size;
    };
    // The header takes 6 bytes and each of the four directory entries 16, so the image data start
    // at byte 70. They follow in the order given above: side 48 at 70, side 16 at 73, side 256 at
    // 75 and side 32 at 76.
    const std::size_t images = 6 + 4 * 16;
    const Case cases[] = {
        {16, 16, images + 3, 2},
        {20, 32, images + 6, 4},
        {33, 48, images, 3},
        {300, 256, images + 5, 1}, // none large enough: the largest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const auto image = pickIcoImage(ico, c.wanted);
        ASSERT_TRUE(image);
        // A directory entry holds the side in one byte, where 256 is stored as 0. The last case
        // therefore also checks that 0 is read back as 256.
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.width);
        EXPECT_EQ(image->offset, c.offset);
        EXPECT_EQ(image->size, c.size);
    }
}

TEST(PickIcoImage, NotAnIconFile) {
    const std::vector<std::uint8_t> good = tray::makeIcon();
    auto truncatedData = good;
    // The directory still announces the full length, so the last image now runs one byte past the
    // end of the file.
    truncatedData.resize(good.size() - 1);
    auto cursor = good;
    cursor[2] = 2; // a cursor file, not an icon
    auto noImage = good;
    // This is the low byte of the image count in the header. The entries are still there, but the
    // file says it has none.
    noImage[4] = 0;
    // The second case ends within the 6-byte header. The third has 21 bytes, the header and 15 of
    // the 16 bytes of the first entry.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},     {0, 0, 1, 0}, std::vector<std::uint8_t>(good.begin(), good.begin() + 21), truncatedData,
        cursor, noImage,
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(pickIcoImage(cases[i], 32)) << "case " << i;
    // The untouched file is accepted, which shows that the refusals above come from the damage
    // done to each copy.
    EXPECT_TRUE(pickIcoImage(good, 32));
}

// Without a metric the side is 16 pixels scaled by the DPI over 96, so 120 gives 16 * 120 / 96 =
// 20. An unknown DPI of 0 counts as 96, and a metric other than 0 is taken as it is.
TEST(SmallIconSize, FollowsTheDisplayScale) {
    struct Case {
        unsigned dpi;
        int metric;
        int side;
    };
    const Case cases[] = {
        {96, 0, 16},   {120, 0, 20}, {144, 0, 24}, {168, 0, 28}, {192, 0, 32}, // 100 to 200 %
        {0, 0, 16},                                                            // DPI unknown
        {144, 26, 26},                                                         // the system's metric wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(tray_detail::smallIconSize(c.dpi, c.metric), c.side) << c.dpi << " " << c.metric;
}

// The low 16 bits of wparam are x and the next 16 are y, both signed: 0x0190'0320 is x 800 and y
// 400, and 0xFFF6'FF38 is x -200 and y -10. Bits above the lower 32 are ignored, as the 0xABCD
// case shows. Other events give no point, even with a usable position.
TEST(MenuAnchor, TheShellsAnchorForTheEventsThatOpenTheMenu) {
    using tray_detail::ScreenPoint;
    struct Case {
        std::uint32_t event;
        std::uint64_t wparam;
        std::optional<ScreenPoint> at;
    };
    const Case cases[] = {
        {tray_detail::kIconKeySelect, 0x0190'0320, ScreenPoint{800, 400}},   // Space or Enter
        {tray_detail::kIconContextMenu, 0x0190'0320, ScreenPoint{800, 400}}, // the menu key or a right click
        {tray_detail::kIconSelect, 0x02FA'0780, ScreenPoint{1920, 762}},     // a left click
        {tray_detail::kIconKeySelect, 0xFFF6'FF38, ScreenPoint{-200, -10}},  // a monitor left of and above
        {tray_detail::kIconKeySelect, 0xABCD'0000'0010'0020, ScreenPoint{32, 16}},
        {0x0200, 0x0190'0320, std::nullopt}, // WM_MOUSEMOVE
        {0x0202, 0x0190'0320, std::nullopt}, // WM_LBUTTONUP
        {0x0406, 0x0190'0320, std::nullopt}, // NIN_POPUPOPEN (hover)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const std::optional<ScreenPoint> at = tray_detail::menuAnchor(c.event, c.wparam);
        // This stops the test on a mismatch, so c.at is known to hold a point when it is read
        // below.
        ASSERT_EQ(at.has_value(), c.at.has_value());
        if (at) {
            EXPECT_EQ(at->x, c.at->x);
            EXPECT_EQ(at->y, c.at->y);
        }
    }
}

namespace {
// The system's side of the menus' theme, recording what was asked of it.
struct ThemeSystem {
    std::uint32_t build = 19045;
    bool entries = true;
    // Empty stands for a registry-like setting that has no value, which is different from 0, the
    // dark mode.
    std::optional<std::uint32_t> light;
    int buildReads = 0;
    int lookups = 0;
    int valueReads = 0;
    std::vector<std::string> calls;

    // The callbacks hold a pointer to this object, so it must stay in place and outlive the
    // MenuTheme that receives them.
    tray_detail::ThemeCalls calls_() {
        tray_detail::ThemeCalls c;
        c.osBuild = [this] {
            ++buildReads;
            return build;
        };
        c.findEntries = [this] {
            ++lookups;
            return entries;
        };
        c.systemUsesLightTheme = [this] {
            ++valueReads;
            return light;
        };
        c.setPreferredAppMode = [this](tray_detail::AppMode mode) {
            calls.push_back(mode == tray_detail::AppMode::ForceDark ? "dark" : "light");
        };
        // Goes into the same list as the mode, so the tests also check that the flush comes after
        // the mode is set.
        c.flushMenuThemes = [this] { calls.push_back("flush"); };
        return c;
    }
};
} // namespace

// Only the value 0 means dark: 1, 7 and a missing value all give light. The first build that is
// accepted is 18362, and below it, or with an entry missing, nothing is called at all.
TEST(MenuTheme, FollowsTheWindowsModeFrom1903Only) {
    struct Case {
        std::uint32_t build;
        bool entries;
        std::optional<std::uint32_t> light;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {18362, true, 0u, {"dark", "flush"}},
        {22631, true, 1u, {"light", "flush"}},
        {19045, true, std::nullopt, {"light", "flush"}}, // no value: Windows' light default
        {19045, true, 7u, {"light", "flush"}},
        {18361, true, 0u, none},  // before 1903 the ordinals are other entries
        {0, true, 0u, none},      // build unknown
        {19045, false, 0u, none}, // an entry missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        ThemeSystem system;
        system.build = c.build;
        system.entries = c.entries;
        system.light = c.light;
        tray_detail::MenuTheme theme(system.calls_());
        theme.apply();
        EXPECT_EQ(system.calls, c.calls);
    }
}

// The build and the entries are kept after the first apply(), while the light or dark value is
// read again on each one. The refusal of an old build is kept too, so its second apply() reads
// nothing.
TEST(MenuTheme, LooksTheSystemUpOnceAndTheModeEachTime) {
    ThemeSystem system;
    system.light = 1;
    tray_detail::MenuTheme theme(system.calls_());
    theme.apply();
    system.light = 0; // the player switched Windows to dark
    theme.apply();
    EXPECT_EQ(system.calls, (std::vector<std::string>{"light", "flush", "dark", "flush"}));
    EXPECT_EQ(system.buildReads, 1);
    EXPECT_EQ(system.lookups, 1);
    EXPECT_EQ(system.valueReads, 2);

    ThemeSystem old;
    old.build = 17763;
    tray_detail::MenuTheme oldTheme(old.calls_());
    oldTheme.apply();
    oldTheme.apply();
    EXPECT_EQ(old.buildReads, 1);
    EXPECT_EQ(old.lookups, 0) << "uxtheme is not looked into on an older Windows";
    EXPECT_EQ(old.valueReads, 0);
    EXPECT_TRUE(old.calls.empty());
}

// Registering a message name gives 0 on failure. The list must then be empty, so that message 0 is
// not let through in its place.
TEST(TrayWindow, TakesOnlyTheShellsRestartFromLowerIntegrityLevels) {
    EXPECT_EQ(tray_detail::messagesFromLowerLevels(0xC0DE), std::vector<std::uint32_t>{0xC0DE});
    EXPECT_TRUE(tray_detail::messagesFromLowerLevels(0).empty());
}

TEST(MenuTheme, TheModeChangeIsKnownByItsName) {
    EXPECT_TRUE(tray_detail::isColourSetChange("ImmersiveColorSet"));
    EXPECT_FALSE(tray_detail::isColourSetChange("Policy"));
    EXPECT_FALSE(tray_detail::isColourSetChange(""));
}

} // namespace tolvarin::platform
