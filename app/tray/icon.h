#pragma once
// The program's icon, drawn by the program itself: a gold ring around a dark disc, with a vertical needle
// whose upper half is gold and whose lower half is light grey.
#include <cstdint>
#include <vector>

namespace tolvarin::tray {

// size x size pixels of 4 bytes (red, green, blue, alpha), rows from the top. The design is laid out on a
// 32-pixel grid; other sizes take each pixel's centre to the same geometry scaled, so the 32-pixel picture is
// the design exactly.
std::vector<std::uint8_t> drawIcon(int size);

// A PNG file of size x size pixels as drawIcon gives them: truecolour with alpha, 8 bits per sample.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int size);

struct IconImage {
    int size = 0;                  // width and height in pixels, 1 to 256
    std::vector<std::uint8_t> png; // the image as a whole PNG file
};

// An ICO file holding the images in the given order, each as its PNG.
std::vector<std::uint8_t> icoFile(const std::vector<IconImage>& images);

// The tray icon: an ICO file with the one image, drawn at size x size pixels (1 to 256; the design's own 32
// by default). The tray asks for the side of its icons at the taskbar's scale (20 at 125 %, 24 at 150 %).
std::vector<std::uint8_t> makeIcon(int size = 32);

// The executable's own icon: the design at 16, 20, 24, 32, 48 and 256 pixels, so that shortcuts and
// Explorer are sharp at every display scale.
std::vector<std::uint8_t> makeAppIcon();

} // namespace tolvarin::tray
