// Font files given to the text library. Input: the bytes of a font file. Loading must refuse
// what is no font; a font that loads must lay out and draw mixed scripts without a crash.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/text/font_library.h"
#include "engine/text/text_image.h"
#include "engine/text/text_layout.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skyhop-fuzz-font-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "font.ttf";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    eng::FontLibrary fonts(folder);
    const int font = fonts.Load(file);
    if (font < 0) return 0;
    FUZZ_CHECK(fonts.valid(font));
    (void)fonts.metrics(font);
    (void)fonts.HasGlyph(font, U'A');
    const std::vector<int> chain{font};
    eng::TextLayout layout(fonts);
    std::vector<eng::LayoutRun> runs(2);
    runs[0].text = "Skyhop 1234 ✓\n";
    runs[1].text = "مرحبا नमस्ते Ünïcödé";
    runs[1].sizeScale = 1.5f;
    eng::TextLayoutParams params;
    params.fontSize = 24.0f;
    params.boxWidth = 160.0f;
    params.chain = chain;
    const eng::LaidOutText laid = layout.Layout(runs, params);
    for (const eng::PositionedGlyph& g : laid.glyphs) FUZZ_CHECK(g.font == font);
    (void)eng::RenderTextToImage(fonts, laid, 96, 64);
    return 0;
}
