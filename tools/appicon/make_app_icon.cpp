// Writes the executable's icon file, drawn by the program's own icon code. Built with the build machine's
// compiler during the Windows build; the resource script takes the file as the executable's main icon.
// Usage: make_app_icon OUTPUT.ico
#include "tray/icon.h"

#include <cstdio>
#include <fstream>

using namespace tolvarin;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_app_icon OUTPUT.ico\n");
        return 2;
    }
    const std::vector<std::uint8_t> ico = tray::makeAppIcon();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_app_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
