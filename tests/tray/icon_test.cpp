/*
 * Checks the generated icons as bytes and as pixels. The ICO directory is read with small
 * little-endian readers, the PNG behind it is decoded by stb_image, and the result is compared
 * with drawIcon at the same side. That comparison alone would accept a wrong drawing, so other
 * tests hold the design itself to listed pixels, exact colour counts and the needle's width row by
 * row. The offset 22 used throughout is the 6-byte ICO header plus one 16-byte entry, and holds
 * only for an icon with a single image.
 */
#include "tray/icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#include "stb_image.h"

namespace tolvarin::tray {

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

// The design uses exactly these four colours, with no blended edge pixels, which is why the tests
// can compare for equality and count.
constexpr Rgba kGold{255, 209, 0, 255};
constexpr Rgba kDarkBrown{40, 30, 10, 255};
constexpr Rgba kLightGrey{200, 200, 200, 255};
constexpr Rgba kTransparent{0, 0, 0, 0};

// Little-endian: the bytes 20 00 (hex) give 32. The caller makes sure that both bytes exist.
unsigned read16(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}
// The high half is widened before the shift, so a top byte of 0x80 or more cannot run into a sign
// bit. The bytes 16 00 00 00 (hex) give 22.
std::size_t read32(const Bytes& b, std::size_t at) {
    return read16(b, at) | static_cast<std::size_t>(read16(b, at + 2)) << 16;
}

// A PNG decoded with stb_image: its size, the channels the file holds, and RGBA pixels.
struct Decoded {
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes rgba;

    // Rows run from the top, four bytes a pixel. At width 32, pixel (15, 1) starts at (1 * 32 +
    // 15) * 4 = 188.
    Rgba at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// On data that stb_image refuses, rgba stays empty, so a comparison with the drawing fails instead
// of reading through a null pointer.
Decoded decodePng(const std::uint8_t* data, std::size_t size) {
    Decoded d;
    // The final 4 asks for RGBA output whatever the file holds, while d.channels still gets the
    // file's own count.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, static_cast<int>(size), &d.width, &d.height, &d.channels, 4),
        stbi_image_free);
    if (pixels)
        d.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(d.width) * d.height * 4);
    return d;
}

// The icon's one image, decoded from the PNG that follows the 22-byte header.
Decoded decodeTrayIcon() {
    const Bytes ico = makeIcon();
    return decodePng(ico.data() + 22, ico.size() - 22);
}
} // namespace

TEST(MakeIcon, HeaderIsOneImageDirectoryAroundThePng) {
    const Bytes ico = makeIcon();
    // Makes sure that all the reads below, up to byte 30, stay inside the data.
    ASSERT_GT(ico.size(), 22u + 8u);
    // In order: reserved 0, type 1 for an icon, one image; then width 32, height 32, no palette,
    // reserved 0, one plane and 32 bits per pixel.
    const Bytes start{0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00};
    EXPECT_EQ(Bytes(ico.begin(), ico.begin() + 14), start);
    EXPECT_EQ(read32(ico, 14), ico.size() - 22) << "image size field";
    // The image's offset, 0x16 = 22: the PNG starts right behind the single entry.
    EXPECT_EQ(Bytes(ico.begin() + 18, ico.begin() + 22), (Bytes{0x16, 0x00, 0x00, 0x00}));
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(Bytes(ico.begin() + 22, ico.begin() + 30), signature);
}

TEST(MakeIcon, DrawnAtTheSideTheTrayAsks) {
    // 100 to 200 %, the side bounds, and sides out of range taken to the nearest bound.
    struct Case {
        int asked;
        int side;
        std::uint8_t stored; // the directory's width and height byte (0 stands for 256)
    };
    const Case cases[] = {{16, 16, 16}, {20, 20, 20},  {24, 24, 24}, {28, 28, 28}, {32, 32, 32},
                          {1, 1, 1},    {256, 256, 0}, {0, 1, 1},    {257, 256, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const Bytes ico = makeIcon(c.asked);
        ASSERT_GT(ico.size(), 22u);
        EXPECT_EQ(ico[6], c.stored);
        EXPECT_EQ(ico[7], c.stored);
        EXPECT_EQ(read32(ico, 14), ico.size() - 22);
        const Decoded d = decodePng(ico.data() + 22, ico.size() - 22);
        EXPECT_EQ(d.width, c.side);
        EXPECT_EQ(d.height, c.side);
        EXPECT_EQ(d.rgba, drawIcon(c.side)) << "the drawing at that side, not a scaled copy";
    }
    // At 24 pixels the design still reads: ring, needle's two halves, transparent corners.
    const Bytes ico24 = makeIcon(24);
    const Decoded d = decodePng(ico24.data() + 22, ico24.size() - 22);
    // These points follow from the 32-pixel picture by 32 / 24. The centre of (11, 9) is at 11.5
    // and 9.5, which become 15.3 and 12.7, inside the needle's upper half.
    EXPECT_EQ(d.at(11, 1), kGold);
    EXPECT_EQ(d.at(11, 9), kGold);
    EXPECT_EQ(d.at(12, 14), kLightGrey);
    EXPECT_EQ(d.at(11, 4), kDarkBrown);
    EXPECT_EQ(d.at(0, 0), kTransparent);
    EXPECT_EQ(d.at(23, 23), kTransparent);
}

TEST(MakeIcon, PngIsTruecolourWithAlphaNotInterlaced) {
    const Bytes ico = makeIcon();
    // IHDR is the PNG's first chunk: length, "IHDR", width, height, bit depth, colour type, compression,
    // filter, interlace.
    const std::size_t ihdr = 22 + 8;
    ASSERT_EQ(std::memcmp(ico.data() + ihdr + 4, "IHDR", 4), 0);
    // Skips the chunk's length and name, 4 bytes each, which puts the fields at 38.
    const std::size_t data = ihdr + 8;
    EXPECT_EQ(ico[data + 3], 32); // width, big-endian
    EXPECT_EQ(ico[data + 7], 32); // height
    EXPECT_EQ(ico[data + 8], 8);  // bits per sample
    EXPECT_EQ(ico[data + 9], 6);  // truecolour with alpha
    EXPECT_EQ(ico[data + 12], 0); // not interlaced

    const Decoded d = decodeTrayIcon();
    EXPECT_EQ(d.width, 32);
    EXPECT_EQ(d.height, 32);
    EXPECT_EQ(d.channels, 4);
}

TEST(MakeIcon, DecodedPixelsAreTheDrawing) {
    const Decoded d = decodeTrayIcon();
    ASSERT_EQ(d.rgba.size(), 32u * 32u * 4u);
    EXPECT_EQ(d.rgba, drawIcon(32));
}

TEST(MakeIcon, MarkedPixels) {
    const Decoded d = decodeTrayIcon();
    ASSERT_EQ(d.width, 32);
    struct Case {
        int x, y;
        Rgba colour;
        const char* what;
    };
    // Many of these lie in pairs across an edge, so a shape off by one pixel fails. Measured from
    // the centre at 15.5, (15, 3) is 12.51 away and in the ring, while (15, 4) is 11.51 away and
    // in the disc.
    const Case cases[] = {
        {15, 15, kGold, "needle, upper half"},
        {16, 16, kLightGrey, "needle, lower half"},
        {15, 6, kDarkBrown, "just above the needle's tip"},
        {15, 7, kGold, "the needle's tip"},
        {16, 24, kLightGrey, "the needle's lower point"},
        {15, 25, kDarkBrown, "just below the needle"},
        {12, 15, kDarkBrown, "beside the needle"},
        {15, 1, kGold, "ring, top"},
        {15, 3, kGold, "ring, inner edge"},
        {15, 4, kDarkBrown, "disc, just inside the ring"},
        {0, 0, kTransparent, "corner"},
        {31, 0, kTransparent, "corner"},
        {0, 31, kTransparent, "corner"},
        {31, 31, kTransparent, "corner"},
        {15, 0, kTransparent, "above the ring"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " (" << c.x << ", " << c.y << ")");
        EXPECT_EQ(d.at(c.x, c.y), c.colour);
    }
}

TEST(MakeIcon, ColourCountsAndNeedleShape) {
    const Decoded d = decodeTrayIcon();
    ASSERT_EQ(d.width, 32);
    std::map<Rgba, int> counts;
    int ringGold = 0;
    for (int y = 0; y < 32; ++y) {
        // -1 means no needle pixel in this row, and the expected columns start at the same value
        // for the rows above and below the needle.
        int firstNeedle = -1, lastNeedle = -1;
        for (int x = 0; x < 32; ++x) {
            const Rgba c = d.at(x, y);
            ++counts[c];
            const double dx = x - 15.5, dy = y - 15.5;
            // Ring and upper needle share the same gold, so distance tells them apart: from 12.5
            // outwards it is the ring.
            const bool inRing = std::sqrt(dx * dx + dy * dy) >= 12.5;
            if (c == kGold && inRing)
                ++ringGold;
            if ((c == kGold || c == kLightGrey) && !inRing) {
                if (firstNeedle < 0)
                    firstNeedle = x;
                lastNeedle = x;
                EXPECT_EQ(c, y <= 15 ? kGold : kLightGrey) << "row " << y;
            }
        }
        // Columns of the needle per row: 15-16 at the points, 14-17, then 13-18 in the middle.
        int expectedFirst = -1, expectedLast = -1;
        if ((y >= 7 && y <= 9) || (y >= 22 && y <= 24))
            expectedFirst = 15, expectedLast = 16;
        else if ((y >= 10 && y <= 12) || (y >= 19 && y <= 21))
            expectedFirst = 14, expectedLast = 17;
        else if (y >= 13 && y <= 18)
            expectedFirst = 13, expectedLast = 18;
        EXPECT_EQ(firstNeedle, expectedFirst) << "row " << y;
        EXPECT_EQ(lastNeedle, expectedLast) << "row " << y;
    }
    // The four totals add up to 308 + 268 + 412 + 36 = 1024, the whole 32 by 32 picture. Gold
    // outside the ring is 268 - 232 = 36, as many as the grey pixels: the needle's halves are
    // equal, each with 3 rows of 2, 4 and 6 pixels.
    EXPECT_EQ(counts[kTransparent], 308);
    EXPECT_EQ(counts[kGold], 268);
    EXPECT_EQ(ringGold, 232);
    EXPECT_EQ(counts[kDarkBrown], 412);
    EXPECT_EQ(counts[kLightGrey], 36);
    // The lookups above would add a missing colour with a count of 0, so this catches only an
    // extra colour; a missing one fails its own count.
    EXPECT_EQ(counts.size(), 4u) << "no other colour";
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(d.at(i, 0), kTransparent);
        EXPECT_EQ(d.at(i, 31), kTransparent);
        EXPECT_EQ(d.at(0, i), kTransparent);
        EXPECT_EQ(d.at(31, i), kTransparent);
    }
}

// Other sizes sample the same geometry: at three times the size, the middle pixel of each 3x3 block lies
// on the 32-pixel picture's pixel centre.
TEST(DrawIcon, ScaledSizesFollowTheSameGeometry) {
    const Bytes small = drawIcon(32);
    const Bytes large = drawIcon(96);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::size_t s = (static_cast<std::size_t>(y) * 32 + x) * 4;
            // Block (0, 0) is sampled at its middle pixel (1, 1), whose centre 1.5 / 3 = 0.5 is
            // the small pixel's centre.
            const std::size_t l = (static_cast<std::size_t>(3 * y + 1) * 96 + (3 * x + 1)) * 4;
            // Stops at the first difference, where an EXPECT could report up to 1024 of them.
            ASSERT_EQ(Bytes(small.begin() + s, small.begin() + s + 4),
                      Bytes(large.begin() + l, large.begin() + l + 4))
                << x << ", " << y;
        }
    }
}

TEST(MakeAppIcon, SixSizesTheThirtyTwoBeingTheTrayIcon) {
    const Bytes ico = makeAppIcon();
    ASSERT_GE(ico.size(), 6u + 6u * 16u);
    EXPECT_EQ(read16(ico, 0), 0u);
    EXPECT_EQ(read16(ico, 2), 1u);
    ASSERT_EQ(read16(ico, 4), 6u);
    const int sizes[] = {16, 20, 24, 32, 48, 256};
    // The images start behind the header and six entries, at 102, and each must begin where the
    // one before ended. The last check, against the file's size, then rules out gaps and trailing
    // bytes.
    std::size_t expectedOffset = 6 + 6 * 16;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t entry = 6 + static_cast<std::size_t>(i) * 16;
        const int stored = sizes[i] == 256 ? 0 : sizes[i];
        EXPECT_EQ(ico[entry], stored);
        EXPECT_EQ(ico[entry + 1], stored);
        EXPECT_EQ(read16(ico, entry + 4), 1u);
        EXPECT_EQ(read16(ico, entry + 6), 32u);
        const std::size_t size = read32(ico, entry + 8);
        const std::size_t offset = read32(ico, entry + 12);
        EXPECT_EQ(offset, expectedOffset);
        // Keeps the decoder inside the buffer if an entry is wrong.
        ASSERT_LE(offset + size, ico.size());
        expectedOffset = offset + size;
        const Decoded d = decodePng(ico.data() + offset, size);
        EXPECT_EQ(d.width, sizes[i]);
        EXPECT_EQ(d.height, sizes[i]);
        EXPECT_EQ(d.rgba, drawIcon(sizes[i]));
        if (sizes[i] == 32) {
            EXPECT_EQ(d.rgba, decodeTrayIcon().rgba);
        }
        EXPECT_EQ(d.at(0, 0), kTransparent);
        // Scales with the side: (8, 1) at 16, (16, 2) at 32 and (128, 16) at 256 all fall within
        // the ring.
        EXPECT_EQ(d.at(sizes[i] / 2, sizes[i] / 16), kGold) << "ring at the top";
    }
    EXPECT_EQ(expectedOffset, ico.size());
}

} // namespace tolvarin::tray
