/*
 * Computes the icon's pixels from plain geometry and wraps them as PNG and then ICO bytes, all in
 * memory. drawIcon asks colourAt once for each pixel, encodePng passes the pixels to
 * stb_image_write, and icoFile puts a directory in front of the finished PNGs. makeIcon and
 * makeAppIcon chain these steps for one size or for several.
 */
#include "tray/icon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// stb_image_write is compiled here, static to this file and without its file functions; its code is not
// ours to change, so its warnings stay quiet.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include "stb_image_write.h"

namespace tolvarin::tray {

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {
struct Colour {
    std::uint8_t r, g, b, a;
};
constexpr Colour kGold{255, 209, 0, 255};
constexpr Colour kDarkBrown{40, 30, 10, 255};
constexpr Colour kLightGrey{200, 200, 200, 255};
constexpr Colour kTransparent{0, 0, 0, 0};

// The colour at a point of the 32-pixel grid, given from the picture's centre.
Colour colourAt(double dx, double dy) {
    const double d = std::sqrt(dx * dx + dy * dy);
    // There is no blending at the edges: a pixel takes the one colour found at its centre and is
    // either opaque or fully transparent.
    if (d >= 12.5 && d <= 15)
        return kGold; // ring
    // The needle reaches 11 units up and down, and 11 / 3.2, about 3.4, to each side. At 32 pixels
    // the row at dy = -0.5 allows |dx| up to 3.28, so the needle is 6 pixels wide there.
    if (d < 12.5) {
        if (std::fabs(dx) * 3.2 + std::fabs(dy) <= 11)
            return dy < 0 ? kGold : kLightGrey; // needle, a narrow rhombus standing on its point
        return kDarkBrown;                      // disc
    }
    return kTransparent;
}

// ICO fields are little-endian, so the low byte goes first whatever the machine's own order.
void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Low half first: 0x00012345 is written as 45 23 01 00. Bits above the 32nd are dropped.
void put32(std::vector<std::uint8_t>& out, std::size_t value) {
    put16(out, static_cast<unsigned>(value & 0xFFFF));
    put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// The write callback for stb_image_write; `context` is the vector that encodePng passes. It
// appends, so the result is right however many pieces the data comes in.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<std::uint8_t> drawIcon(int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    // At 16 pixels the scale is 2, so columns 0 and 15 are sampled at -15 and 15, the same
    // distance from the centre.
    const double scale = 32.0 / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // At 32 pixels: dx = x - 15.5 and dy = y - 15.5, exactly.
            const Colour c = colourAt((x + 0.5) * scale - 16.0, (y + 0.5) * scale - 16.0);
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) *
                4;
            rgba[at] = c.r;
            rgba[at + 1] = c.g;
            rgba[at + 2] = c.b;
            rgba[at + 3] = c.a;
        }
    }
    return rgba;
}

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int size) {
    std::vector<std::uint8_t> png;
    // The last argument is the length of a row in bytes: rows follow each other without padding,
    // as drawIcon lays them out.
    stbi_write_png_to_func(appendBytes, &png, size, size, 4, rgba.data(), size * 4);
    return png;
}

std::vector<std::uint8_t> icoFile(const std::vector<IconImage>& images) {
    constexpr std::size_t kDirectory = 6;
    constexpr std::size_t kEntry = 16;
    std::vector<std::uint8_t> out;
    put16(out, 0); // reserved
    put16(out, 1); // resource type: icon
    put16(out, static_cast<unsigned>(images.size()));
    // Offsets count from the start of the file, and the first PNG follows the whole directory: at
    // 6 + 16 = 22 for one image, at 102 for six.
    std::size_t offset = kDirectory + kEntry * images.size();
    for (const IconImage& image : images) {
        const auto side = static_cast<std::uint8_t>(image.size >= 256 ? 0 : image.size); // 0 stands for 256
        out.push_back(side);
        out.push_back(side);
        out.push_back(0); // palette colours
        out.push_back(0); // reserved
        put16(out, 1);    // colour planes
        put16(out, 32);   // bits per pixel
        put32(out, image.png.size());
        put32(out, offset);
        offset += image.png.size();
    }
    // Must keep the order of the entries above, since their offsets were summed in that order.
    for (const IconImage& image : images)
        out.insert(out.end(), image.png.begin(), image.png.end());
    return out;
}

std::vector<std::uint8_t> makeIcon(int size) {
    // A size of 0 or less becomes 1, and 300 becomes 256, the largest side a directory entry can
    // state.
    size = std::clamp(size, 1, 256);
    return icoFile({{size, encodePng(drawIcon(size), size)}});
}

std::vector<std::uint8_t> makeAppIcon() {
    std::vector<IconImage> images;
    for (int size : {16, 20, 24, 32, 48, 256})
        images.push_back({size, encodePng(drawIcon(size), size)});
    return icoFile(images);
}

} // namespace tolvarin::tray
