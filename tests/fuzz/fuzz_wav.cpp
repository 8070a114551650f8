// RIFF/WAVE sound files, 8- or 16-bit PCM, as the resources load them.
#include <cmath>

#include "engine/resources/sound_clip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const auto clip = eng::DecodeWav(fuzz::Bytes(data, size), "fuzz");
    if (!clip) return 0;
    // The player divides by both.
    FUZZ_CHECK(clip->channels > 0 && clip->sampleRate > 0);
    FUZZ_CHECK(std::isfinite(clip->lengthSeconds()));
    // Never more samples than the bytes could hold.
    FUZZ_CHECK(clip->samples.size() <= size);
    return 0;
}
