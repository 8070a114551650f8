#pragma once
// Fonts by file (FreeType for glyphs, HarfBuzz for shaping) and the fallback chains the layout
// walks: a code point is drawn with the first font of the chain that has it.
// Missing or damaged font files are logged and skipped; with no font at all the layout draws
// nothing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

namespace eng {

// Indices into a FontLibrary, in fallback order.
using FontChain = std::vector<int>;

// Per pixel of font size: multiply by the pixel size for pixels. Descender is positive down.
struct FontMetrics {
    float ascender = 0.0f;
    float descender = 0.0f;
};

class FontLibrary {
public:
    // `fontDir` holds the default chain's files; relative paths given to Load resolve there.
    explicit FontLibrary(std::filesystem::path fontDir = DefaultFontDir());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // $SKYHOP_FONT_DIR when set, else the system's Noto folder.
    static std::filesystem::path DefaultFontDir();
    // Where the build put its own cut-down fonts (<assets>/Fonts); with the default font
    // folder, a file missing from it is looked for there.
    static std::filesystem::path BuiltFontDir();
    // File names of the default chain: Latin, Arabic (Naskh first: it draws Urdu), Devanagari.
    static const std::vector<std::string>& DefaultFiles(bool bold = false);

    const std::filesystem::path& fontDir() const { return mFontDir; }

    // Loads a font file once (later calls return the same index); -1 when it is missing, cut
    // short or not a font (logged once, as a warning, naming the file). A file of the default
    // folder that does not load is taken from the build's fonts when they have it.
    int Load(const std::filesystem::path& file);
    // The fonts of `files` that load, in order; the others are logged and skipped.
    FontChain LoadChain(std::span<const std::string> files);
    // The default chain, loaded on first use. The bold chain falls back to the regular one
    // when none of its files load. Empty when no font at all could be loaded.
    const FontChain& DefaultChain(bool bold = false);

    int fontCount() const { return static_cast<int>(mFonts.size()); }
    bool valid(int font) const { return font >= 0 && font < fontCount(); }
    // The file name the font came from ("NotoSans-Regular.ttf"); empty for a bad index.
    std::string name(int font) const;
    bool HasGlyph(int font, char32_t codePoint) const;
    // First font of `chain` that has the code point; the chain's first font when none does
    // (it draws its missing-glyph box); -1 for an empty chain.
    int FontFor(std::span<const int> chain, char32_t codePoint) const;
    FontMetrics metrics(int font) const;

    // For the layout and the atlas; null for a bad index.
    FT_FaceRec_* ftFace(int font) const;
    hb_font_t* hbFont(int font) const;

private:
    struct Font;

    std::filesystem::path mFontDir;

    std::unique_ptr<Font> Open(const std::filesystem::path& path, std::string& why) const;

    std::filesystem::path mFallbackDir;
    FT_LibraryRec_* mFreeType = nullptr;
    std::vector<std::unique_ptr<Font>> mFonts;
    // Every path asked for, with what it gave: a font that failed is not read or logged again.
    std::map<std::filesystem::path, int> mAsked;
    FontChain mDefault[2];
    bool mDefaultLoaded[2] = {false, false};
};

}  // namespace eng
