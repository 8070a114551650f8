/*
 * Checks how font files load into a chain, how a font is picked from it for a code point, and what
 * happens when files are missing, cut short or not fonts. The first two tests share the library
 * returned by Fonts(), while each FontFolderTest case builds its own over a temporary folder, so
 * the failures it provokes stay out of the shared one. Fonts are passed around as integer indices,
 * with -1 for none. The folder cases judge the outcome by the recent log as well as by the
 * indices, so that log has to be emptied before each of them.
 */
#include "engine/text/font_library.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include FT_FREETYPE_H

#include "engine/core/log.h"
#include "engine/text/text_layout.h"
#include "support/test_guard.h"
#include "tests/unit/engine/text/text_fonts.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing_text::FontNamed;
using testing_text::Fonts;

TEST(FontLibraryTest, DefaultChainLoadsLatinArabicDevanagariAndTheBuiltCjkCut) {
    const FontChain& chain = Fonts().DefaultChain();
    // Fatal on purpose: the lines below index up to chain[4] and would read past the end of a
    // shorter chain.
    ASSERT_EQ(chain.size(), 5u) << "fonts-noto-core missing from " << Fonts().fontDir()
                                << " or the fonts target did not run";
    EXPECT_EQ(Fonts().name(chain[0]), "NotoSans-Regular.ttf");
    EXPECT_EQ(Fonts().name(chain[1]), "NotoNaskhArabic-Regular.ttf");
    EXPECT_EQ(Fonts().name(chain[3]), "NotoSansDevanagari-Regular.ttf");
    EXPECT_EQ(Fonts().name(chain[4]), "NotoSansCJK-Subset.otf");
    EXPECT_EQ(Fonts().Load("NotoSans-Regular.ttf"), chain[0]) << "a file loads once";
    const FontMetrics m = Fonts().metrics(chain[0]);
    EXPECT_GT(m.ascender, 0.5f);
    // The descender is expected as a positive distance, while FreeType's own field is normally
    // negative for the part below the baseline.
    EXPECT_GT(m.descender, 0.0f);
}

TEST(FontLibraryTest, FirstFontOfTheChainWithTheCodePointWins) {
    const FontChain& chain = Fonts().DefaultChain();
    const int latin = FontNamed("NotoSans-Regular.ttf");
    const int naskh = FontNamed("NotoNaskhArabic-Regular.ttf");
    const int deva = FontNamed("NotoSansDevanagari-Regular.ttf");
    const int cjk = FontNamed("NotoSansCJK-Subset.otf");
    struct Case {
        char32_t cp;
        int font;
    };
    // Covers Arabic presentation forms (U+FE8E, U+FBAF) and the danda U+0964 besides plain
    // letters. U+10FFFD is a private use code point, which makes it a good probe for the fallback.
    const Case cases[] = {{U'a', latin},
                          {U'\u00e9', latin},
                          {U'\uFE8E', naskh},
                          {U'\uFBAF', naskh},
                          {U'\u0915', deva},
                          {U'\u0964', deva},
                          // The debug overlay's memory labels.
                          {U'\u7CFB', cjk},
                          {U'\u5185', cjk},
                          {U'\uFF1A', cjk},
                          {U'\U0010FFFD', latin} /* nobody has it: the first font's box */};
    for (const Case& c : cases) {
        // The cast makes a failure print the code point as a number; C++20 deletes the operator
        // that would stream a char32_t to a narrow stream.
        SCOPED_TRACE(static_cast<int>(c.cp));
        EXPECT_EQ(Fonts().FontFor(chain, c.cp), c.font);
    }
    // The fallback for an unknown code point is the chain's first font; an empty chain has none,
    // so the answer is -1.
    EXPECT_EQ(Fonts().FontFor({}, U'a'), -1);
    // Without Naskh the other Arabic face takes over.
    const FontChain noNaskh = {latin, FontNamed("NotoSansArabic-Regular.ttf"), deva};
    EXPECT_EQ(Fonts().FontFor(noNaskh, U'\uFE8E'), noNaskh[1]);
}

// Gives each test a folder of its own holding one file that is no font. Tests add the other files
// they need and point a FontLibrary at it.
class FontFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Within one process the path repeats, so TearDown has to remove it.
        dir = fs::temp_directory_path() / ("skyhop-fonts-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a library opens it.
        std::ofstream(dir / "Broken.ttf") << "not a font";
        // A warning left by an earlier test would otherwise satisfy the Log::Contains checks.
        Log::ClearRecent();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FontFolderTest, MissingAndBrokenFilesAreLoggedAndTheNextOneIsUsed) {
    FontLibrary fonts(dir);
    const std::string system = (FontLibrary::DefaultFontDir() / "NotoSans-Regular.ttf").string();
    // The first two names are looked up in the test folder; the third is a full path outside it,
    // so one list may mix both.
    const std::vector<std::string> files = {"NoSuchFont.ttf", "Broken.ttf", system};
    const FontChain chain = fonts.LoadChain(files);
    // Files that fail leave no -1 placeholder behind: three names give a chain of one.
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(fonts.name(chain[0]), "NotoSans-Regular.ttf");
    EXPECT_TRUE(Log::Contains("NoSuchFont.ttf", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("Broken.ttf", LogLevel::Warning));

    // The chain still lays out text with the font that did load.
    TextLayout layout(fonts);
    const LayoutRun run{.text = "Hi"};
    const LaidOutText text = layout.Layout({&run, 1}, {.fontSize = 20, .chain = chain});
    ASSERT_EQ(text.glyphs.size(), 2u);
    EXPECT_EQ(text.glyphs[0].font, chain[0]);
}

// The first half of a real font: its table directory is whole, its glyphs are not.
void WriteCutFont(const fs::path& to, const std::string& from) {
    std::ifstream in(FontLibrary::DefaultFontDir() / from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops an unreadable source from producing an empty "cut" file. A failed ASSERT returns from
    // this helper only; the calling test goes on.
    ASSERT_GT(bytes.size(), 1000u);
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size() / 2));
}

// Points of the outline of `c`: 0 when the font draws it blank.
int OutlinePoints(FontLibrary& fonts, int font, char32_t c) {
    // The result is also 0 when there is no face, the size is refused or the glyph fails to load.
    // The pixel size must be set before loading, and it stays set on the library's face. A
    // character the face does not map gets index 0, so the points counted are those of its
    // missing-glyph shape.
    FT_Face face = fonts.ftFace(font);
    if (!face || FT_Set_Pixel_Sizes(face, 0, 20) != 0) return 0;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING) != 0) return 0;
    return face->glyph->outline.n_points;
}

TEST_F(FontFolderTest, CutFontIsNamedAndTheNextFontOfTheChainDraws) {
    WriteCutFont(dir / "Cut.ttf", "NotoSans-Regular.ttf");
    FontLibrary fonts(dir);
    const std::string system = (FontLibrary::DefaultFontDir() / "NotoSans-Regular.ttf").string();
    const std::vector<std::string> files = {"Cut.ttf", system};
    const FontChain chain = fonts.LoadChain(files);
    // The cut file is turned away at load time, although its table directory can still be read.
    // Were it accepted, it would come first in the chain and be chosen for 'H'.
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(fonts.FontFor(chain, U'H'), chain[0]);
    EXPECT_GT(OutlinePoints(fonts, chain[0], U'H'), 0);
    EXPECT_TRUE(Log::Contains("Cut.ttf is cut short", LogLevel::Warning));

    // Asked again, it is neither read nor logged again.
    Log::ClearRecent();
    EXPECT_EQ(fonts.Load("Cut.ttf"), -1);
    EXPECT_FALSE(Log::Contains("Cut.ttf", LogLevel::Warning));
}

TEST_F(FontFolderTest, DamagedDefaultFontsAreTakenFromTheBuild) {
    // The replacements come from the build's font folder, so without it there is nothing to check.
    if (FontLibrary::BuiltFontDir().empty() ||
        !fs::is_regular_file(FontLibrary::BuiltFontDir() / "NotoSans-Regular.ttf"))
        GTEST_SKIP() << "the fonts target did not run";
    // Two kinds of damage, each with its own warning below: a real font cut in half, and text that
    // is no font.
    WriteCutFont(dir / "NotoSans-Regular.ttf", "NotoSans-Regular.ttf");
    std::ofstream(dir / "NotoNaskhArabic-Regular.ttf") << "not a font";
    ::setenv("SKYHOP_FONT_DIR", dir.c_str(), 1);
    // With no argument the folder comes from the environment variable. It is unset right after, so
    // it must be read during construction, and later libraries do not pick up the test folder.
    FontLibrary fonts;
    ::unsetenv("SKYHOP_FONT_DIR");
    ASSERT_EQ(fonts.fontDir(), dir);

    const int latin = fonts.Load("NotoSans-Regular.ttf");
    const int naskh = fonts.Load("NotoNaskhArabic-Regular.ttf");
    ASSERT_GE(latin, 0);
    ASSERT_GE(naskh, 0);
    // A valid index alone would not show that the copy is whole, so a glyph is loaded from each
    // font.
    EXPECT_GT(OutlinePoints(fonts, latin, U'H'), 0);
    EXPECT_GT(OutlinePoints(fonts, naskh, U'\u0628'), 0);
    EXPECT_TRUE(Log::Contains("NotoSans-Regular.ttf is cut short", LogLevel::Warning));
    EXPECT_TRUE(
        Log::Contains("NotoNaskhArabic-Regular.ttf is not a scalable font", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("using the build's copy", LogLevel::Warning));
}

TEST_F(FontFolderTest, FontFolderIsConfigurable) {
    fs::copy_file(FontLibrary::DefaultFontDir() / "NotoSansDevanagari-Regular.ttf",
                  dir / "NotoSansDevanagari-Regular.ttf");
    FontLibrary fonts(dir);
    const FontChain& chain = fonts.DefaultChain();
    // Only the copied file is there, so the other default fonts are skipped and the Devanagari
    // face moves up to index 0.
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(fonts.name(chain[0]), "NotoSansDevanagari-Regular.ttf");
    EXPECT_TRUE(Log::Contains("NotoSans-Regular.ttf", LogLevel::Warning));
}

TEST_F(FontFolderTest, NoFontAtAllGivesEmptyLayoutsNotACrash) {
    skytest::ExpectError expected0("text: no font of the default chain loads from");
    skytest::ExpectError expected1("text: no font loaded; texts are laid out empty");
    // This subfolder is never created, so the library starts on a path that does not exist.
    FontLibrary fonts(dir / "empty");
    EXPECT_TRUE(fonts.DefaultChain().empty());
    EXPECT_TRUE(fonts.DefaultChain(true).empty());
    EXPECT_TRUE(Log::Contains("no font of the default chain", LogLevel::Error));
    // Index 0 is out of range here; it must give zeroed metrics and a null face instead of reading
    // an empty list.
    EXPECT_EQ(fonts.metrics(0).ascender, 0.0f);
    EXPECT_EQ(fonts.ftFace(0), nullptr);

    TextLayout layout(fonts);
    const LayoutRun run{.text = "Hello"};
    const LaidOutText text = layout.Layout({&run, 1}, {.fontSize = 20, .boxWidth = 100});
    EXPECT_TRUE(text.glyphs.empty());
    EXPECT_TRUE(text.lines.empty());
    EXPECT_EQ(text.preferredWidth, 0.0f);
}

}  // namespace
}  // namespace eng
