/*
 * Turns font files into small integer indices and answers questions about the fonts behind them.
 * Load resolves a path, consults the record of earlier requests and hands new ones to Open, which
 * runs CutShort before FreeType and HarfBuzz get the file; a relative path that fails may get a
 * second try in the fallback folder. Opened fonts are only appended until destruction, so an index
 * stays good for the library's lifetime. Chains are lists of these indices, and DefaultChain
 * builds its own on first use.
 */
#include "engine/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

// Owned through a unique_ptr in mFonts, so a Font keeps its address when that vector grows.
struct FontLibrary::Font {
    std::filesystem::path path;
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    FontMetrics metrics;

    // Copes with a half-built font: Open can give up while either handle is still null, and
    // dropping its unique_ptr then releases just what was obtained.
    ~Font() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

// A folder from SKYHOP_FONT_DIR counts as the default too, because DefaultFontDir reads the
// variable again for this comparison.
FontLibrary::FontLibrary(std::filesystem::path fontDir) : mFontDir(std::move(fontDir)) {
    // A folder chosen by the caller is the whole choice; the default one is completed by
    // the build's own fonts.
    if (mFontDir == DefaultFontDir()) mFallbackDir = BuiltFontDir();
    // Load checks for the null left here and returns -1 before Open would need the library.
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
    // A variable set to an empty string counts as unset.
    if (const char* dir = std::getenv("SKYHOP_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/noto";
}

// List order is fallback order. The CJK file stands in both lists; Load gives it one index, which
// both chains then share.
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

namespace {

// Reads at most 4 bytes, most significant first: 01 02 with bytes = 2 gives 0x0102 = 258.
std::uint32_t BigEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Makes a table tag printable for the log: 0x676C7900 becomes "gly?", as the zero byte is not
// printable ASCII.
std::string TagText(std::uint32_t tag) {
    std::string t(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
        t[static_cast<std::size_t>(i)] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    return t;
}

// FreeType opens a file cut short as long as its table directory is whole: it drops the tables
// past the end and every glyph then comes out empty. So the directory of the first face is held
// against the file's size. Empty when it fits or the file is not an sfnt (FreeType judges it).
std::string CutShort(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!in || ec) return {};
    // A failed read leaves the stream failed, so later reads would fail as well; each caller
    // returns at once.
    auto read = [&in](std::uintmax_t at, unsigned char* out, std::streamsize n) {
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(reinterpret_cast<char*>(out), n));
    };
    unsigned char head[12];
    if (!read(0, head, sizeof head)) return {};
    std::uintmax_t start = 0;
    if (BigEndian(head, 4) == 0x74746366) {  // 'ttcf': a collection; face 0's directory
        unsigned char first[4];
        if (!read(12, first, 4)) return Cat("holds no face (", size, " bytes)");
        start = BigEndian(first, 4);
        if (start + 12 > size || !read(start, head, sizeof head))
            return Cat("is cut short: its first face starts past its ", size, " bytes");
    }
    const std::uint32_t version = BigEndian(head, 4);
    if (version != 0x00010000 && version != 0x74727565 && version != 0x4F54544F) return {};
    // The count is a 2-byte field, so even a garbage value asks for at most 65535 * 16 bytes,
    // about 1 MB.
    const std::uint32_t tables = BigEndian(head + 4, 2);
    std::vector<unsigned char> records(static_cast<std::size_t>(tables) * 16);
    if (!records.empty() &&
        !read(start + 12, records.data(), static_cast<std::streamsize>(records.size())))
        return Cat("is cut short inside its table directory (", size, " bytes)");
    for (std::uint32_t i = 0; i < tables; ++i) {
        const unsigned char* r = &records[static_cast<std::size_t>(i) * 16];
        // Offset plus length is summed in 64 bits, since two large 32-bit values would wrap and
        // look as if they fit. Offset 1000 and length 500 end at 1500, which is past a file of
        // 1200 bytes. Offsets count from the start of the file even in a collection, so `start` is
        // not added.
        const std::uintmax_t end = std::uintmax_t{BigEndian(r + 8, 4)} + BigEndian(r + 12, 4);
        if (end > size) {
            return Cat("is cut short: table '", TagText(BigEndian(r, 4)), "' ends at byte ", end,
                       " of a file of ", size);
        }
    }
    return {};
}

}  // namespace

// On failure returns null and leaves in `why` a phrase that Load prints after the path. Needs a
// non-null mFreeType.
std::unique_ptr<FontLibrary::Font> FontLibrary::Open(const std::filesystem::path& path,
                                                     std::string& why) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "not found (install fonts-noto-core or set SKYHOP_FONT_DIR)";
        return nullptr;
    }
    why = CutShort(path);
    if (!why.empty()) return nullptr;
    auto font = std::make_unique<Font>();
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    font->path = ec ? path : canonical;
    // The order matters: the face is read only once FT_New_Face has succeeded. HasGlyph needs the
    // character map to turn code points into glyphs.
    if (FT_New_Face(mFreeType, path.c_str(), 0, &font->face) != 0 || !font->face->charmap ||
        !FT_IS_SCALABLE(font->face)) {
        why = "is not a scalable font with a character map";
        return nullptr;
    }
    // HarfBuzz objects are reference counted: the face holds the blob and the font holds the face.
    // The local references can go at once, and hb_font_destroy in ~Font releases the rest.
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    font->hb = hb_font_create(face);
    hb_face_destroy(face);

    const float em = static_cast<float>(font->face->units_per_EM);
    font->metrics.ascender = static_cast<float>(font->face->ascender) / em;
    // FreeType's descender is normally negative, below the baseline, hence the sign change: -300
    // at 1000 units per em becomes 0.3.
    font->metrics.descender = -static_cast<float>(font->face->descender) / em;
    return font;
}

int FontLibrary::Load(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path path = file.is_absolute() ? file : mFontDir / file;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    const std::filesystem::path asked = ec ? path : canonical;
    // The key is the canonical path where one can be had, so two spellings of a file share an
    // entry. Failures are found here too, as -1.
    if (const auto it = mAsked.find(asked); it != mAsked.end()) return it->second;
    if (!mFreeType) return -1;

    std::string why;
    std::unique_ptr<Font> font = Open(path, why);
    // Fonts the system lacks or has damaged (the CJK cut, all of them in a browser) come with
    // the build.
    const std::filesystem::path built =
        mFallbackDir.empty() ? std::filesystem::path() : mFallbackDir / file;
    // Absolute paths get no second try, and neither does a fallback that is the very path that
    // just failed.
    if (!font && !file.is_absolute() && !built.empty() && built != path &&
        std::filesystem::is_regular_file(built, ec)) {
        // Only a damaged file is worth a warning here; one that is simply absent is replaced
        // silently.
        if (std::filesystem::is_regular_file(path, ec)) {
            Log::Warning(Cat("text: font ", path.string(), " ", why, "; using the build's copy ",
                             built.string()));
        }
        font = Open(built, why);
        if (!font) why = Cat("(the build's copy ", built.string(), ") ", why);
    }
    int index = -1;
    if (!font) {
        Log::Warning(Cat("text: font ", path.string(), " ", why, "; skipped"));
    } else {
        // Different requests can end at one file, for example a relative name served by the
        // fallback folder and that copy's absolute path. The new Font is then dropped and the
        // existing index returned.
        for (int i = 0; i < fontCount() && index < 0; ++i) {
            if (mFonts[i]->path == font->path) index = i;
        }
        if (index < 0) {
            mFonts.push_back(std::move(font));
            index = fontCount() - 1;
        }
    }
    mAsked.emplace(asked, index);
    return index;
}

FontChain FontLibrary::LoadChain(std::span<const std::string> files) {
    FontChain chain;
    for (const std::string& file : files) {
        const int font = Load(file);
        // A repeated font keeps its first, higher-priority place.
        if (font >= 0 && std::find(chain.begin(), chain.end(), font) == chain.end()) {
            chain.push_back(font);
        }
    }
    return chain;
}

const FontChain& FontLibrary::DefaultChain(bool bold) {
    const int i = bold ? 1 : 0;
    if (!mDefaultLoaded[i]) {
        // Set before loading, so a chain that comes out empty is not loaded again on each call.
        mDefaultLoaded[i] = true;
        mDefault[i] = LoadChain(DefaultFiles(bold));
        if (mDefault[i].empty()) {
            // No error is logged for bold alone; the regular chain reports if it is empty as well.
            if (bold) return DefaultChain(false);
            Log::Error(Cat("text: no font of the default chain loads from ", mFontDir.string(),
                           "; texts will be empty"));
        }
    }
    // Later calls skip the block above, so the bold fallback has to be repeated here.
    if (bold && mDefault[1].empty()) return DefaultChain(false);
    return mDefault[i];
}

std::string FontLibrary::name(int font) const {
    return valid(font) ? mFonts[font]->path.filename().string() : std::string();
}

bool FontLibrary::HasGlyph(int font, char32_t codePoint) const {
    // FreeType returns glyph index 0 for a code point the font lacks.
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
