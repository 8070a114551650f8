// skyhop-sounds OUT_DIR: writes the game's sound effects and music loops as 16-bit WAV files.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/sounds/sounds.h"

namespace {

// A recipe gone wrong renders silence or garbage, which would ship without a sound; refuse it
// here so the build stops. The finer listening checks are in the unit tests.
const char* Fault(const synth::Track& t) {
    if (t.size() == 0) return "empty";
    float peak = 0.0f;
    for (const auto* s : {&t.L(), &t.R()})
        for (float v : *s) {
            if (!std::isfinite(v)) return "not a number in the samples";
            peak = std::max(peak, std::abs(v));
        }
    if (peak < 0.1f) return "silent";
    if (peak > 0.99f) return "clipping";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skyhop-sounds OUT_DIR  (writes <name>.wav for every sound)\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "skyhop-sounds: cannot create %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const auto begin = std::chrono::steady_clock::now();
    int written = 0;
    for (const auto& list : {sounds::Effects(), sounds::Music()})
        for (const sounds::Recipe& r : list) {
            const auto file = out / (std::string(r.name) + ".wav");
            const synth::Track track = r.make();
            if (const char* fault = Fault(track)) {
                std::fprintf(stderr, "skyhop-sounds: %s came out %s; fix its recipe\n", r.name,
                             fault);
                return 1;
            }
            if (!synth::WriteWav(track, file)) {
                std::fprintf(stderr, "skyhop-sounds: cannot write %s\n", file.c_str());
                return 1;
            }
            ++written;
        }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("skyhop-sounds: %d sounds in %.0f ms -> %s\n", written, ms, out.c_str());
    return 0;
}
