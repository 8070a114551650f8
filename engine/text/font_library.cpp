/*
 * Opens each font file twice, once for FreeType and once for HarfBuzz, and hands out its position
 * in mFonts as the font's index. Load is the one place that adds fonts; the chains are lists of
 * its indices, and the query methods check an index before using it. Fonts are not removed before
 * the destructor, so an index stays good for the library's lifetime.
 */
#include "engine/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

struct FontLibrary::Font {
    std::filesystem::path path;
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    FontMetrics metrics;

    // Both handles may still be null, since Load drops a half-built Font when the file turns out
    // to be unusable.
    ~Font() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

// The folder is compared by path, so passing the default folder explicitly also enables the
// fallback.
FontLibrary::FontLibrary(std::filesystem::path fontDir) : mFontDir(std::move(fontDir)) {
    // A folder chosen by the caller is the whole choice; the default one is completed by
    // the build's own fonts.
    if (mFontDir == DefaultFontDir()) mFallbackDir = BuiltFontDir();
    if (FT_Init_FreeType(&mFreeType) != 0) {
        mFreeType = nullptr;
        Log::Error("text: FreeType failed to start; no text will be drawn");
    }
}

FontLibrary::~FontLibrary() {
    mFonts.clear();  // faces go before the library that made them
    if (mFreeType) FT_Done_FreeType(mFreeType);
}

std::filesystem::path FontLibrary::DefaultFontDir() {
    if (const char* dir = std::getenv("SKYHOP_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/noto";
}

const std::vector<std::string>& FontLibrary::DefaultFiles(bool bold) {
    static const std::vector<std::string> regular = {
        "NotoSans-Regular.ttf", "NotoNaskhArabic-Regular.ttf", "NotoSansArabic-Regular.ttf",
        "NotoSansDevanagari-Regular.ttf", "NotoSansCJK-Subset.otf"};
    static const std::vector<std::string> boldFiles = {
        "NotoSans-Bold.ttf", "NotoNaskhArabic-Bold.ttf", "NotoSansArabic-Bold.ttf",
        "NotoSansDevanagari-Bold.ttf", "NotoSansCJK-Subset.otf"};
    return bold ? boldFiles : regular;
}

std::filesystem::path FontLibrary::BuiltFontDir() {
#ifdef SKYHOP_BUILT_FONT_DIR
    return SKYHOP_BUILT_FONT_DIR;
#else
    return {};
#endif
}

int FontLibrary::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // An absolute path is taken as it is. A relative one moves to the fallback folder only if the
    // file is absent here and present there; otherwise the warning below names the main folder.
    std::filesystem::path path = file.is_absolute() ? file : mFontDir / file;
    // Fonts the system lacks (the CJK cut, all of them in a browser) come with the build.
    if (!file.is_absolute() && !mFallbackDir.empty() &&
        !std::filesystem::is_regular_file(path, ec) &&
        std::filesystem::is_regular_file(mFallbackDir / file, ec))
        path = mFallbackDir / file;
    // The canonical form lets different spellings of one file share an index; if it cannot be
    // computed, the plain path serves as the identity.
    const std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
    const std::filesystem::path& id = ec ? path : key;
    for (int i = 0; i < fontCount(); ++i) {
        if (mFonts[i]->path == id) return i;
    }
    if (!mFreeType) return -1;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Warning(Cat("text: font file ", path.string(),
                         " not found; skipped (install fonts-noto-core or set SKYHOP_FONT_DIR)"));
        return -1;
    }
    auto font = std::make_unique<Font>();
    font->path = id;
    // The tests run left to right, so the face is read only after FreeType has opened it. A file
    // without a selected character map is refused because HasGlyph looks glyphs up through that
    // map.
    if (FT_New_Face(mFreeType, path.c_str(), 0, &font->face) != 0 || !font->face->charmap ||
        !FT_IS_SCALABLE(font->face)) {
        Log::Warning(Cat("text: ", path.string(),
                         " is not a scalable font with a character map;"
                         " skipped"));
        return -1;
    }
    // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face,
    // so the two destroy calls only give up the local references and font->hb owns the rest.
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    font->hb = hb_font_create(face);
    hb_face_destroy(face);

    // Font units become fractions of the em, and FreeType's descender, normally negative, changes
    // sign. With 1000 units per em, 1069 and -293 give 1.069 and 0.293.
    const float em = static_cast<float>(font->face->units_per_EM);
    font->metrics.ascender = static_cast<float>(font->face->ascender) / em;
    font->metrics.descender = -static_cast<float>(font->face->descender) / em;
    mFonts.push_back(std::move(font));
    return fontCount() - 1;
}

FontChain FontLibrary::LoadChain(std::span<const std::string> files) {
    FontChain chain;
    for (const std::string& file : files) {
        const int font = Load(file);
        // Two names can lead to the same loaded font; only its first place in the order is kept.
        if (font >= 0 && std::find(chain.begin(), chain.end(), font) == chain.end()) {
            chain.push_back(font);
        }
    }
    return chain;
}

const FontChain& FontLibrary::DefaultChain(bool bold) {
    const int i = bold ? 1 : 0;
    // The flag is set before loading, so a chain that came out empty is not tried again and its
    // warnings are not repeated on each call.
    if (!mDefaultLoaded[i]) {
        mDefaultLoaded[i] = true;
        mDefault[i] = LoadChain(DefaultFiles(bold));
        if (mDefault[i].empty()) {
            // An empty bold chain is no error yet: the regular chain is tried instead and reports
            // the failure itself if it is empty too.
            if (bold) return DefaultChain(false);
            Log::Error(Cat("text: no font of the default chain loads from ", mFontDir.string(),
                           "; texts will be empty"));
        }
    }
    if (bold && mDefault[1].empty()) return DefaultChain(false);
    return mDefault[i];
}

std::string FontLibrary::name(int font) const {
    return valid(font) ? mFonts[font]->path.filename().string() : std::string();
}

bool FontLibrary::HasGlyph(int font, char32_t codePoint) const {
    // FreeType returns glyph index 0 for a code point the font does not map.
    return valid(font) && FT_Get_Char_Index(mFonts[font]->face, codePoint) != 0;
}

int FontLibrary::FontFor(std::span<const int> chain, char32_t codePoint) const {
    for (int font : chain) {
        if (HasGlyph(font, codePoint)) return font;
    }
    return chain.empty() ? -1 : chain.front();
}

FontMetrics FontLibrary::metrics(int font) const {
    return valid(font) ? mFonts[font]->metrics : FontMetrics{};
}

FT_FaceRec_* FontLibrary::ftFace(int font) const {
    return valid(font) ? mFonts[font]->face : nullptr;
}

hb_font_t* FontLibrary::hbFont(int font) const { return valid(font) ? mFonts[font]->hb : nullptr; }

}  // namespace eng
