// Decodes a state.json holding N uploaded digests, as the program writes it, and prints the time taken:
// bench_state [N] (default 300000). The file is built in memory by encodeState; only decoding is timed.
#include "core/sha.h"
#include "core/state.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tolvarin;

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 300000;
    if (count < 0) {
        std::fprintf(stderr, "usage: bench_state [N]\n");
        return 2;
    }
    core::State state;
    state.WowDir = "C:\\Users\\Hélène O’Brien\\World of Warcraft";
    for (long i = 0; i < count; ++i)
        state.Uploaded[core::sha(std::to_string(i))] = true;
    const std::string file = core::encodeState(state);

    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const core::State decoded = core::decodeState(file);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (decoded != state) {
            std::fprintf(stderr, "decoded state differs\n");
            return 1;
        }
        best = seconds < best ? seconds : best;
    }
    std::printf("%ld keys, %.1f MB: best of 5 decodes %.3f s\n", count,
                static_cast<double>(file.size()) / 1e6, best);
    return 0;
}
