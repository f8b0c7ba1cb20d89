// Reading an icon file's directory to pick the image the notification area shows.
#include "platform/tray_model.h"
#include "tray/icon.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

using platform::tray_detail::pickIcoImage;

TEST(PickIcoImage, SmallestThatIsLargeEnough) {
    // The images have 3, 2, 1 and 4 bytes, so the size alone tells which was picked. They are not
    // sorted by width, so taking the first or last entry would fail.
    const std::vector<std::uint8_t> ico =
        tray::icoFile({{48, {1, 2, 3}}, {16, {4, 5}}, {256, {6}}, {32, {7, 8, 9, 10}}});
    struct Case {
        int wanted;
        int width;
        std::size_t offset;
        std::size_t size;
    };
    // A 6-byte header and four 16-byte directory entries put the first image at 70. The others
    // follow in the order given: 16 at 73, 256 at 75 and 32 at 76.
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
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.width);
        EXPECT_EQ(image->offset, c.offset);
        EXPECT_EQ(image->size, c.size);
    }
}

TEST(PickIcoImage, NotAnIconFile) {
    const std::vector<std::uint8_t> good = tray::makeIcon();
    // One byte short, so image data runs past the end of the file.
    auto truncatedData = good;
    truncatedData.resize(good.size() - 1);
    auto cursor = good;
    cursor[2] = 2; // a cursor file, not an icon
    auto noImage = good;
    // Byte 4 is the low byte of the image count.
    noImage[4] = 0;
    // The third case has 21 bytes: the 6-byte header and 15 of the 16 bytes of the first entry.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},     {0, 0, 1, 0}, std::vector<std::uint8_t>(good.begin(), good.begin() + 21), truncatedData,
        cursor, noImage,
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(pickIcoImage(cases[i], 32)) << "case " << i;
    // The undamaged file is accepted, so the refusals above come from the changes made to it.
    EXPECT_TRUE(pickIcoImage(good, 32));
}

} // namespace tolvarin::platform
