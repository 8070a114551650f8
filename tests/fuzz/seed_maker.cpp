// Writes the binary seeds of the GIF, PNG, WAV, store and font targets under the folder it is
// given (<dir>/gif, <dir>/png, <dir>/wav, <dir>/store_file, <dir>/font): small valid files of
// each kind the readers meet, plus truncated and damaged copies. Made at build time so no
// binaries are kept in the tree.
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_pref_store.h"
#include "engine/text/font_library.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// An old file at the path is truncated, so a rerun replaces the seeds. An empty `bytes` still
// creates the file, with length 0, and MakeStores relies on that for empty.db.
bool Save(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "seed maker: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// The count is capped at what is there, so asking for 512 bytes of a 300-byte input returns all
// 300. The cap also absorbs a wrapped count: an empty input with `size() - 12` asks for a huge
// number and gets an empty copy.
Bytes Head(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}

// ---- GIF ----

int GifWrite(GifFileType* gif, const GifByteType* data, int size) {
    // UserData is the pointer given to EGifOpen, here the `out` vector of MakeGif.
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    // giflib compares this count with what it asked for, so any smaller number would count as a
    // write error.
    return size;
}

// MakeGifs fills these by position in brace lists, so changing the order of the fields silently
// changes every frame there.
struct GifFramePlan {
    int left, top, width, height;
    int disposal;
    // Hundredths of a second, the unit GIF stores: 10 is a tenth of a second and 100 a whole one.
    int delayCs;
    int transparent;  // index or -1
    // Sets only the flag in the image descriptor. The lines are still sent in plain order, and a
    // reader places them by the interlace pattern.
    bool interlace;
    bool localMap;
    std::uint8_t firstIndex;
};

// Encodes the frames straight into memory through GifWrite. giflib writes as it is called, so the
// order of the calls is the order of the blocks in the file: screen, loop extension, then control
// block, descriptor and lines for each frame. The result is empty if the encoder cannot be opened.
Bytes MakeGif(int width, int height, const std::vector<GifFramePlan>& frames, bool loop) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (!gif) return out;
    const GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* global = GifMakeMapObject(4, colours);
    // Has to come before the screen descriptor, because that call writes the version stamp.
    // Extension blocks belong to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, global);
    if (loop) {
        const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // Sub-block number 1, then a 16-bit repeat count with the low byte first. A count of 0
        // means loop forever.
        const GifByteType sub[] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, sizeof app, app);
        EGifPutExtensionBlock(gif, sizeof sub, sub);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFramePlan& f : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delayCs;
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        // A graphics control block applies to the image after it, so it must be written before
        // EGifPutImageDesc.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        ColorMapObject* local = f.localMap ? GifMakeMapObject(4, colours) : nullptr;
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
        for (int y = 0; y < f.height; ++y) {
            // Draws diagonal stripes whose indexes stay within the four colours. With firstIndex
            // 1, the pixel at x 2, y 1 gets (1 + 2 + 1) % 4 = 0, which is the transparent index of
            // the second animated frame.
            for (int x = 0; x < f.width; ++x)
                line[static_cast<std::size_t>(x)] =
                    static_cast<GifPixelType>((f.firstIndex + x + y) % 4);
            EGifPutLine(gif, line.data(), f.width);
        }
        // giflib copies the maps it is given, so this one and `global` stay ours to free.
        if (local) GifFreeMapObject(local);
        // giflib 5.2.1 forgets its copy of a local map when the next frame or the close comes.
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            // The null keeps later giflib calls from using the map just freed.
            gif->Image.ColorMap = nullptr;
        }
    }
    // Closing writes the trailer byte through GifWrite, so `out` is complete only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    return out;
}

void MakeGifs(const fs::path& dir) {
    Save(dir / "still.gif", MakeGif(1, 1, {{0, 0, 1, 1, 0, 0, -1, false, false, 1}}, false));
    // The frames between them use disposal modes 0 to 3, a local map, interlacing and
    // transparency. The last one starts at 6,4 and is 6x6, so it reaches 12,10 on an 8x6 canvas.
    const Bytes animated = MakeGif(8, 6,
                                   {{0, 0, 8, 6, 1, 10, -1, false, false, 0},
                                    {2, 1, 4, 3, 2, 1, 0, false, true, 1},
                                    {1, 1, 5, 4, 3, 5, 2, true, false, 2},
                                    {6, 4, 6, 6, 0, 100, -1, false, false, 3}},  // past the canvas
                                   true);
    Save(dir / "animated.gif", animated);
    Save(dir / "animated_truncated.gif", Head(animated, animated.size() / 2));
    Bytes damaged = animated;
    // The signature (6 bytes), screen descriptor (7) and four-colour map (12) fill bytes 0 to 24,
    // so they stay whole and a reader gets as far as the blocks behind them. XOR with a value
    // other than zero changes every byte it touches.
    for (std::size_t i = 40; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
    Save(dir / "animated_damaged.gif", damaged);
    // A screen that claims to be huge: refused by the limits before any pixel is made.
    Bytes huge = MakeGif(2, 2, {{0, 0, 2, 2, 0, 0, -1, false, false, 0}}, false);
    // Bytes 6 to 9 hold the width and height as 16-bit numbers, so both become 65535. The size
    // test covers an empty result from MakeGif.
    if (huge.size() > 9) huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;
    Save(dir / "huge_screen.gif", huge);
}

// ---- PNG ----

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // This is the CRC-32 that PNG chunks carry: the register starts with all bits set and is
    // inverted at the end.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // A mask stands in for a branch: `0u - (crc & 1u)` is all ones when the bit shifted out is
        // 1 and zero otherwise, so the polynomial is mixed in only for a 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Uses libpng's simplified API, where `format` alone decides channels, sample width and whether
// pixels are palette indexes. Any failure gives an empty result.
Bytes MakePng(int width, int height, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The stride counts components, not bytes, and linear formats have two bytes in each. A 2x3
    // PNG_FORMAT_LINEAR_Y image therefore needs 2 * 3 * 2 = 12 bytes.
    const std::size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    const bool linear = (format & PNG_FORMAT_FLAG_LINEAR) != 0;
    const std::size_t bytesPer = linear ? 2 : 1;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height) * bytesPer);
    // A fixed pattern modulo 256 makes the same picture in every run: index 7 gives 7 * 37 + 11 =
    // 270, stored as 14.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Declared outside the block below because `colormap` points into it during both write calls.
    std::vector<png_color> palette;
    const void* colormap = nullptr;
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        image.colormap_entries = 4;
        palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        colormap = palette.data();
        // In a colour-mapped format each byte is an index, so it has to stay below the four
        // entries.
        for (auto& p : pixels) p %= 4;
    }
    png_alloc_size_t size = 0;
    // With no buffer the call only reports the size needed, and the second call writes into a
    // buffer of that size. The row stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap))
        return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, colormap))
        return {};
    // The second call sets `size` to what it really wrote, so any spare bytes are dropped.
    out.resize(size);
    png_image_free(&image);
    return out;
}

void MakePngs(const fs::path& dir) {
    const Bytes rgba = MakePng(3, 2, PNG_FORMAT_RGBA);
    Save(dir / "rgba.png", rgba);
    Save(dir / "rgb.png", MakePng(4, 3, PNG_FORMAT_RGB));
    Save(dir / "gray.png", MakePng(5, 1, PNG_FORMAT_GRAY));
    Save(dir / "gray_alpha.png", MakePng(2, 2, PNG_FORMAT_GA));
    Save(dir / "gray16.png", MakePng(2, 3, PNG_FORMAT_LINEAR_Y));
    Save(dir / "rgba16.png", MakePng(2, 2, PNG_FORMAT_LINEAR_RGB_ALPHA));
    Save(dir / "palette.png", MakePng(4, 4, PNG_FORMAT_RGB_COLORMAP));
    // The last 12 bytes are the IEND chunk: length, type and checksum of 4 bytes each, with no
    // data. All the pixels are still there, but the end marker is gone.
    Save(dir / "rgba_no_end.png", Head(rgba, rgba.size() - 12));
    Save(dir / "rgba_truncated.png", Head(rgba, rgba.size() / 2));
    // The header chunk says 2^31-1 wide (with a matching checksum): refused before any
    // pixel memory is taken.
    Bytes wide = rgba;
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the writes up to index 32
    // stay inside.
    if (wide.size() > 33) {
        wide[16] = 0x7F;
        wide[17] = wide[18] = wide[19] = 0xFF;
        // A PNG checksum covers the type and the data but not the length field, hence the start at
        // 12 instead of 8.
        const std::uint32_t crc = Crc32(wide.data() + 12, 17);  // "IHDR" and its 13 bytes
        // PNG numbers are big-endian: byte 29 gets the top eight bits (shift 24) and byte 32 the
        // lowest (shift 0).
        for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    Save(dir / "huge_header.png", wide);
}

// ---- WAV ----

void U16(Bytes& out, std::uint32_t v) {
    // RIFF numbers have the low byte first: 22050 is 0x5622 and is written as 22 56. Bits above
    // the sixteenth are dropped.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void U32(Bytes& out, std::uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}
// Copies exactly four characters without a length check, so a shorter tag would be read past its
// end. This is why "fmt " has its space.
void Tag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The defaults describe a valid 16-bit mono file, so each call in MakeWavs names only what
// differs. Designated initialisers must follow the order of the fields.
struct WavPlan {
    // The format code of the "fmt " chunk: 1 is integer PCM, 3 is floating point.
    int format = 1;
    int channels = 1;
    std::uint32_t rate = 22050;
    int bits = 16;
    std::uint32_t frames = 16;
    bool extraChunk = false;    // an odd-sized LIST chunk (with its pad byte) before "data"
    std::uint32_t claimed = 0;  // data size written in the header; 0: the real one
};

Bytes MakeWav(const WavPlan& s) {
    // Bytes in one frame across all channels: 2 channels of 16 bits make 4. With no channels it is
    // 0, and the data chunk comes out empty.
    const std::uint32_t block = static_cast<std::uint32_t>(s.channels * s.bits / 8);
    const std::uint32_t dataBytes = block * s.frames;
    Bytes body;
    Tag(body, "WAVE");
    Tag(body, "fmt ");
    // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2.
    U32(body, 16);
    U16(body, static_cast<std::uint32_t>(s.format));
    U16(body, static_cast<std::uint32_t>(s.channels));
    U32(body, s.rate);
    U32(body, s.rate * block);
    U16(body, block);
    U16(body, static_cast<std::uint32_t>(s.bits));
    if (s.extraChunk) {
        Tag(body, "LIST");
        // The size says 3 although 4 bytes follow, because RIFF does not count the pad byte. A
        // reader that skips only 3 lands on the zero instead of on "data".
        U32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    Tag(body, "data");
    U32(body, s.claimed ? s.claimed : dataBytes);
    for (std::uint32_t i = 0; i < dataBytes; ++i)
        body.push_back(static_cast<std::uint8_t>(i * 29 + 3));
    Bytes out;
    Tag(out, "RIFF");
    // The body is built first because this size comes before it. It counts from "WAVE" on: 4 + 24
    // + 8 + 32 = 68 for the default plan, in a file of 76 bytes.
    U32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void MakeWavs(const fs::path& dir) {
    const Bytes mono16 = MakeWav({});
    Save(dir / "mono16.wav", mono16);
    Save(dir / "stereo8.wav", MakeWav({.channels = 2, .rate = 8000, .bits = 8, .frames = 9}));
    Save(dir / "extra_chunk.wav", MakeWav({.channels = 2, .extraChunk = true}));
    Save(dir / "float.wav", MakeWav({.format = 3, .bits = 32}));
    Save(dir / "no_channels.wav", MakeWav({.channels = 0}));
    Save(dir / "zero_rate.wav", MakeWav({.rate = 0}));
    Save(dir / "claims_more.wav", MakeWav({.claimed = 0x7FFFFFF0u}));
    // Leaves 27 of the 32 data bytes, so the file ends in the middle of a sample.
    Save(dir / "mono16_truncated.wav", Head(mono16, mono16.size() - 5));
}

}  // namespace

// ---- stores ----

Bytes Load(const fs::path& path) {
    // A file that cannot be opened reads as empty, without a message.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeStores(const fs::path& dir) {
    const fs::path scratch = dir / "scratch";
    // Cleared first so that values of an interrupted run cannot get into the seed, and removed
    // again below so that only seeds remain.
    fs::remove_all(scratch);
    {
        auto store = eng::SqlitePrefStore::Open(scratch / "prefs.db");
        store->SetInt("ENDLESS_LEVEL", 12);
        store->SetInt("_DIAMOND", 340);
        store->SetInt("_BESTSCORE", 900);
        store->SetInt("ITEM101", 1);
        store->SetInt("RoleMoney102", 1);
        store->SetInt("PlatformMoney235", 1);
        store->SetString("_LASTLOGIN", "2025/08/31 09:00:00");
        store->SetString("ItemLocalData", R"({"InfoList":[{"Id":102,"IsUnlock":true}]})");
        // Must come before the file is read back. The block around the store also destroys it
        // before Load opens the database.
        store->Save();
    }
    const Bytes whole = Load(scratch / "prefs.db");
    fs::remove_all(scratch);
    Save(dir / "progress.db", whole);
    // 4096 bytes is SQLite's default page size.
    Save(dir / "first-page.db", Head(whole, 4096));
    Save(dir / "empty.db", {});
    // One byte of a value changed, which SQLite's own checks do not see.
    Bytes flipped = whole;
    const std::string id = R"("Id":102)";
    auto at = std::search(flipped.begin(), flipped.end(), id.begin(), id.end());
    // Index 7 of the match is the 2 of 102, so the id becomes 108. The text keeps its length and
    // stays valid JSON. If the text is not found, flipped.db is a plain copy.
    if (at != flipped.end()) at[7] = '8';
    Save(dir / "flipped.db", flipped);
}

// ---- fonts ----

// The smallest font of the default folder, whole and cut short.
void MakeFonts(const fs::path& dir) {
    fs::path smallest;
    std::uintmax_t best = UINTMAX_MAX;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened gives an empty loop instead of an exception, and
    // the test for `smallest` below reports it.
    for (const auto& entry : fs::directory_iterator(eng::FontLibrary::DefaultFontDir(), ec)) {
        const std::string ext = entry.path().extension().string();
        // When the size cannot be read, file_size returns the largest value, which is never below
        // `best`, so that entry is passed over. Of two fonts of equal size the first one met
        // stays.
        if ((ext == ".ttf" || ext == ".otf") && entry.file_size(ec) < best) {
            best = entry.file_size(ec);
            smallest = entry.path();
        }
    }
    // Having no font is not an error: the font folder stays empty and the program still ends with
    // 0.
    if (smallest.empty()) {
        std::fprintf(stderr, "seed maker: no font found; the font target starts from nothing\n");
        return;
    }
    const Bytes font = Load(smallest);
    Save(dir / "whole.ttf", font);
    Save(dir / "half.ttf", Head(font, font.size() / 2));
    Save(dir / "tables.ttf", Head(font, 512));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_maker <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    // The folders come first because opening an output stream does not create them.
    for (const char* kind : {"gif", "png", "wav", "store_file", "font"}) {
        fs::create_directories(root / kind);
    }
    MakeGifs(root / "gif");
    MakePngs(root / "png");
    MakeWavs(root / "wav");
    MakeStores(root / "store_file");
    MakeFonts(root / "font");
    return 0;
}
