#pragma once
// A guide saved-variables file as the game writes it: nested tables of ["key"] = value entries, one a line,
// tab-indented, with the "-- [n]" comments of array items; a settings table holding shareData comes last,
// so that a search for the flag goes through the whole file. The same seed gives the same bytes.
#include <cstdint>
#include <string>

namespace tolvarin::bench {

inline std::string savedLua(std::uint32_t seed, std::size_t size) {
    std::uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    auto next = [&x](std::uint64_t bound) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x % bound;
    };
    static const char* const kZones[] = {"Elwynn Forest", "Westfall", "Dun Morogh", "Loch Modan",
                                         "Les Carmines",  "Duskwood", "Wetlands",   "Stranglethorn Vale"};
    static const char* const kQuests[] = {"A Threat Within",          "The Defias Brotherhood",
                                          "Wolves Across the Border", "Kobold Camp Cleanup",
                                          "Le ravitaillement",        "Report to Goldshire"};
    const std::string tail =
        "\t},\n\t[\"settings\"] = {\n\t\t[\"shareData\"] = true,\n\t\t[\"scale\"] = 1,\n\t},\n}\n";
    std::string out =
        "TolvarinDB = {\n\t[\"profileKeys\"] = {\n\t\t[\"Arthas - Sulfuron\"] = \"Default\",\n\t},\n"
        "\t[\"log\"] = {\n";
    for (std::uint64_t n = 1; out.size() + tail.size() < size; ++n) {
        std::string item = "\t\t{\n";
        item += "\t\t\t[\"t\"] = " + std::to_string(1734000000 + n * 37 + next(30)) + ",\n";
        item += "\t\t\t[\"zone\"] = \"" + std::string(kZones[next(8)]) + "\",\n";
        item += "\t\t\t[\"step\"] = " + std::to_string(next(400)) + ",\n";
        item += "\t\t\t[\"x\"] = 0." + std::to_string(1000 + next(9000)) + ",\n";
        item += "\t\t\t[\"y\"] = 0." + std::to_string(1000 + next(9000)) + ",\n";
        if (next(3) == 0)
            item += "\t\t\t[\"quest\"] = \"" + std::string(kQuests[next(6)]) + "\",\n";
        item += "\t\t\t[\"done\"] = " + std::string(next(2) ? "true" : "false") + ",\n";
        item += "\t\t}, -- [" + std::to_string(n) + "]\n";
        if (out.size() + item.size() + tail.size() > size)
            break;
        out += item;
    }
    out += tail;
    return out;
}

} // namespace tolvarin::bench
