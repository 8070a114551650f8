// skyhop-sounds OUT_DIR: writes the game's sound effects and music loops as 16-bit WAV files.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "tools/sounds/sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skyhop-sounds OUT_DIR  (writes <name>.wav for every sound)\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "skyhop-sounds: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    const auto begin = std::chrono::steady_clock::now();
    int written = 0;
    for (const auto& list : {sounds::Effects(), sounds::Music()})
        for (const sounds::Recipe& r : list) {
            const auto file = out / (std::string(r.name) + ".wav");
            if (!synth::WriteWav(r.make(), file)) {
                std::fprintf(stderr, "skyhop-sounds: cannot write %s\n", file.c_str());
                return 1;
            }
            ++written;
        }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("skyhop-sounds: %d sounds in %.0f ms -> %s\n", written, ms, out.c_str());
    return 0;
}
