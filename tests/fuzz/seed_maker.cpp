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
#include <utility>
#include <vector>

#include "engine/prefs/sqlite_pref_store.h"
#include "engine/text/font_library.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// A failed open leaves the stream in a failed state as well, so the one test after the write
// reports both cases. Empty bytes still make a file, of length zero, which the empty store seed
// relies on.
bool Save(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "seed maker: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// The clamp lets callers pass any count: a font of 300 bytes asked for its first 512 comes back
// whole. It also covers a subtraction that wraps: for empty bytes, size() - 12 becomes a huge
// number and the result is empty again.
Bytes Head(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}

// ---- GIF ----

int GifWrite(GifFileType* gif, const GifByteType* data, int size) {
    // UserData is the pointer MakeGif gave to EGifOpen, so everything giflib emits is appended to
    // that one buffer.
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    // giflib takes any count other than the requested one as a failed write.
    return size;
}

// One frame of a GIF: its rectangle in screen pixels, which may reach past the screen, how it is
// shown, and how its pixels are filled. Plans are written as positional lists, so a new field
// belongs at the end.
struct GifFramePlan {
    int left, top, width, height;
    int disposal;
    // In hundredths of a second, the unit the file format stores.
    int delayCs;
    int transparent;  // index or -1
    bool interlace;
    bool localMap;
    // Colour index of the top left pixel; the others follow from it as diagonal stripes.
    std::uint8_t firstIndex;
};

// Builds a GIF in memory by running giflib's sequential writer over the frame plans. giflib holds
// the address of the output buffer from open to close, so the buffer has to outlive the handle. If
// the writer cannot be opened the result is empty.
Bytes MakeGif(int width, int height, const std::vector<GifFramePlan>& frames, bool loop) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (!gif) return out;
    // Four entries because giflib makes colour maps only for powers of two; the pixel formula
    // further down takes its remainder by the same four.
    const GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* global = GifMakeMapObject(4, colours);
    // Selects the 89a version, which the extension blocks below belong to. It has to come before
    // the screen descriptor, since that call writes the version into the file.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, global);
    // The looping extension has to stand before the first frame. Its second block is an
    // identifier, 1, followed by a 16-bit repeat count, low byte first; a count of 0 means repeat
    // forever.
    if (loop) {
        const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const GifByteType sub[] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, sizeof app, app);
        EGifPutExtensionBlock(gif, sizeof sub, sub);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFramePlan& f : frames) {
        // A graphics control block applies to the image that follows it, so it is written directly
        // before each image descriptor.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delayCs;
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        // The local map has the same colours as the global one, so a frame with its own table
        // differs in structure but not in colour.
        ColorMapObject* local = f.localMap ? GifMakeMapObject(4, colours) : nullptr;
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
        for (int y = 0; y < f.height; ++y) {
            // Index of a pixel is (firstIndex + x + y) % 4: with firstIndex 2, the pixel at x = 1,
            // y = 3 gets 6 % 4 = 2. The remainder keeps every index inside the four-colour table.
            for (int x = 0; x < f.width; ++x)
                line[static_cast<std::size_t>(x)] =
                    static_cast<GifPixelType>((f.firstIndex + x + y) % 4);
            EGifPutLine(gif, line.data(), f.width);
        }
        // giflib works from its own copy of the map, so this one can go as soon as the frame is
        // written.
        if (local) GifFreeMapObject(local);
        // giflib 5.2.1 forgets its copy of a local map when the next frame or the close comes.
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            // Cleared so that no later giflib call touches the freed map.
            gif->Image.ColorMap = nullptr;
        }
    }
    // Closing writes the end marker, so the buffer is a complete file only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    return out;
}

void MakeGifs(const fs::path& dir) {
    Save(dir / "still.gif", MakeGif(1, 1, {{0, 0, 1, 1, 0, 0, -1, false, false, 1}}, false));
    // The four frames between them use disposal modes 0 to 3, with and without transparency, one
    // interlaced and one with a local colour table. The last starts at 6,4 and is 6 by 6, so it
    // ends at 12,10 on an 8 by 6 screen.
    const Bytes animated = MakeGif(8, 6,
                                   {{0, 0, 8, 6, 1, 10, -1, false, false, 0},
                                    {2, 1, 4, 3, 2, 1, 0, false, true, 1},
                                    {1, 1, 5, 4, 3, 5, 2, true, false, 2},
                                    {6, 4, 6, 6, 0, 100, -1, false, false, 3}},  // past the canvas
                                   true);
    Save(dir / "animated.gif", animated);
    Save(dir / "animated_truncated.gif", Head(animated, animated.size() / 2));
    Bytes damaged = animated;
    // The signature (6 bytes), screen descriptor (7) and four-colour table (12) end at byte 25, so
    // starting at 40 leaves them intact and a reader gets as far as the blocks. After that bytes
    // 40, 47, 54 and so on change; XOR with a non-zero value always alters a byte.
    for (std::size_t i = 40; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
    Save(dir / "animated_damaged.gif", damaged);
    // A screen that claims to be huge: refused by the limits before any pixel is made.
    Bytes huge = MakeGif(2, 2, {{0, 0, 2, 2, 0, 0, -1, false, false, 0}}, false);
    // Bytes 6 to 9, right after the signature, are the screen width and height, 16 bits each, so
    // this claims 65535 by 65535. The size test also covers an empty result from MakeGif.
    if (huge.size() > 9) huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;
    Save(dir / "huge_screen.gif", huge);
}

// ---- PNG ----

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // The CRC that PNG chunks carry, computed bit by bit without a table. It is needed only to
    // re-seal a header that MakePngs edits by hand.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Writes a patterned image through libpng's simplified interface, for the plain pixel formats.
// Returns empty bytes when libpng refuses.
Bytes MakePng(int width, int height, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    const std::size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    const bool linear = (format & PNG_FORMAT_FLAG_LINEAR) != 0;
    // The stride macro counts components, not bytes, and linear formats use 16-bit components. A 2
    // by 3 linear grey image has stride 2 and needs 2 * 3 * 2 = 12 bytes.
    const std::size_t bytesPer = linear ? 2 : 1;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height) * bytesPer);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::vector<png_color> palette;
    const void* colormap = nullptr;
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        image.colormap_entries = 4;
        palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        colormap = palette.data();
        // With a colour map each pixel byte is an index, so the pattern is folded into the four
        // entries there are.
        for (auto& p : pixels) p %= 4;
    }
    png_alloc_size_t size = 0;
    // Without a buffer libpng only works out the size needed; the second call, with a buffer of
    // that size, writes the file.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap))
        return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, colormap))
        return {};
    // The second call sets size to the bytes it really wrote, so anything spare is cut off.
    out.resize(size);
    png_image_free(&image);
    return out;
}

// Forms the simplified writer above cannot make: low bit depths, interlacing, transparency
// chunks, colour-space and text chunks, split image data.
struct PngPlan {
    // The defaults describe a valid 4 by 4 RGB image, so a plan names only what differs from that.
    int width = 4, height = 4;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk
    bool colorChunks = false;   // gAMA, cHRM, sRGB, bKGD, pHYs, sBIT
    bool text = false;          // tEXt, zTXt, iTXt, tIME
    bool smallChunks = false;   // the image data in many small IDAT chunks
    int compression = 6;
};

void PngToBytes(png_structp png, png_bytep data, png_size_t size) {
    // This is the pointer handed to png_set_write_fn, the output buffer of the MakePng call in
    // progress.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Writes a PNG through libpng's full interface, in the order it needs: structs, error target,
// output, header, optional chunks, rows, end. Returns empty bytes if libpng refuses the plan,
// which callers test for.
Bytes MakePng(const PngPlan& plan) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then yields non-zero, so a
    // failure in any call below ends in this branch. The test of info comes first so that
    // png_jmpbuf is never applied to a null png.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "seed maker: libpng refused a %dx%d PNG of type %d, depth %d\n",
                     plan.width, plan.height, plan.colorType, plan.depth);
        return {};
    }
    png_set_write_fn(png, &out, PngToBytes, nullptr);
    png_set_compression_level(png, plan.compression);
    // libpng emits an IDAT chunk each time its compression buffer fills, so a 64-byte buffer
    // limits each chunk to 64 bytes of data.
    if (plan.smallChunks) png_set_compression_buffer_size(png, 64);
    // The header goes in before the other chunks because libpng checks some of them against it,
    // such as the palette's length against the bit depth.
    png_set_IHDR(png, info, static_cast<png_uint_32>(plan.width),
                 static_cast<png_uint_32>(plan.height), plan.depth, plan.colorType,
                 plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette depths 1, 2 and 4 get a full table of 2, 4 or 16 colours; depth 8 is capped at 16 as
    // well. Zero means there is no palette, and the code below uses it as that test.
    const int entries = plan.colorType == PNG_COLOR_TYPE_PALETTE ? 1 << std::min(plan.depth, 4) : 0;
    std::vector<png_color> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back({static_cast<png_byte>(i * 53), static_cast<png_byte>(255 - i * 17),
                           static_cast<png_byte>(i * 91)});
    if (entries) png_set_PLTE(png, info, palette.data(), entries);
    png_byte alphas[16];
    png_color_16 key{};
    // tRNS has two forms: a palette image takes one alpha per entry from alphas, a grey or RGB
    // image takes the single colour in key. A count of 0 goes with the second form. Entry 0 is
    // fully transparent and entry 15 has alpha 240.
    if (plan.transparency) {
        for (int i = 0; i < 16; ++i) alphas[i] = static_cast<png_byte>(i * 16);
        key.gray = 1;
        key.red = 1;
        key.green = 2;
        key.blue = 3;
        key.index = 0;
        png_set_tRNS(png, info, alphas, entries ? std::min(entries, 16) : 0, &key);
    }
    if (plan.colorChunks) {
        png_set_gAMA(png, info, 1.0 / 2.2);
        png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        png_color_16 background{};
        background.index = 0;
        png_set_bKGD(png, info, &background);
        // 2835 pixels a metre is about 72 an inch.
        png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
        png_color_8 bits{};
        // Significant bits may not exceed the sample depth, and the cap at 8 keeps a 16-bit image
        // valid too.
        bits.red = bits.green = bits.blue = bits.gray = bits.alpha =
            static_cast<png_byte>(std::min(plan.depth, 8));
        png_set_sBIT(png, info, &bits);
    }
    png_text texts[3] = {};
    // png_text takes pointers to non-const characters, hence arrays instead of literals.
    char keyTitle[] = "Title", keyNote[] = "Comment", keyLang[] = "Description";
    char valueTitle[] = "skyhop", valueNote[] = "a compressed note for the reader to skip",
         valueLang[] = "une image";
    if (plan.text) {
        texts[0] = {PNG_TEXT_COMPRESSION_NONE, keyTitle, valueTitle, 0, 0, nullptr, nullptr};
        texts[1] = {PNG_TEXT_COMPRESSION_zTXt, keyNote, valueNote, 0, 0, nullptr, nullptr};
        texts[2] = {PNG_ITXT_COMPRESSION_NONE, keyLang, valueLang, 0, 0, nullptr, nullptr};
        png_set_text(png, info, texts, 3);
        // A fixed time, so that the seed does not change from one build to the next.
        png_time when{2025, 9, 1, 10, 0, 0};
        png_set_tIME(png, info, &when);
    }
    png_write_info(png, info);
    int channels = 1;
    if (plan.colorType == PNG_COLOR_TYPE_RGB) channels = 3;
    if (plan.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    if (plan.colorType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
    // Bits of a row rounded up to whole bytes: 9 grey pixels of 1 bit give (9 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(plan.width) * channels * plan.depth + 7) / 8;
    std::vector<Bytes> rows(static_cast<std::size_t>(plan.height), Bytes(rowBytes));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rowBytes; ++x)
            rows[y][x] = static_cast<std::uint8_t>((x * 29 + y * 71 + 5) ^ (x * y));
    // At depth 8 a byte can name 256 colours but the palette has 16, so indexes are folded into
    // range. Lower depths need no such step: their palette is full, and every bit pattern is a
    // valid index.
    if (entries && plan.depth == 8)
        for (Bytes& row : rows)
            for (auto& b : row) b = static_cast<std::uint8_t>(b % entries);
    std::vector<png_bytep> pointers;
    // The pointers refer into rows, which must not be resized until the image is written. All rows
    // are handed over at once because an interlaced image is written in several passes over them.
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void MakePngs(const fs::path& dir) {
    struct Named {
        const char* name;
        PngPlan plan;
    };
    // Order matters: entries 10 (rgba_interlaced.png) and 14 (text_chunks.png) are picked by index
    // below, so new plans belong at the end. Field names within an entry must follow the order of
    // PngPlan.
    const Named plans[] = {
        {"gray1.png", {.width = 9, .height = 3, .colorType = PNG_COLOR_TYPE_GRAY, .depth = 1}},
        {"gray2.png", {.width = 7, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .depth = 2}},
        {"gray4_trns.png",
         {.width = 5, .colorType = PNG_COLOR_TYPE_GRAY, .depth = 4, .transparency = true}},
        {"gray16_trns.png", {.colorType = PNG_COLOR_TYPE_GRAY, .depth = 16, .transparency = true}},
        {"palette1.png", {.width = 11, .colorType = PNG_COLOR_TYPE_PALETTE, .depth = 1}},
        {"palette2_trns.png",
         {.colorType = PNG_COLOR_TYPE_PALETTE, .depth = 2, .transparency = true}},
        {"palette4_interlaced.png",
         {.width = 9,
          .height = 9,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .depth = 4,
          .interlaced = true}},
        {"palette8_trns.png",
         {.colorType = PNG_COLOR_TYPE_PALETTE, .depth = 8, .transparency = true}},
        {"rgb_trns.png", {.colorType = PNG_COLOR_TYPE_RGB, .transparency = true}},
        {"rgb16_interlaced.png",
         {.width = 5,
          .height = 6,
          .colorType = PNG_COLOR_TYPE_RGB,
          .depth = 16,
          .interlaced = true}},
        {"rgba_interlaced.png",
         {.width = 10, .height = 10, .colorType = PNG_COLOR_TYPE_RGB_ALPHA, .interlaced = true}},
        {"gray_alpha16.png", {.colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .depth = 16}},
        {"color_chunks.png", {.colorType = PNG_COLOR_TYPE_RGB_ALPHA, .colorChunks = true}},
        {"palette_color_chunks.png",
         {.colorType = PNG_COLOR_TYPE_PALETTE, .depth = 8, .colorChunks = true}},
        {"text_chunks.png", {.colorType = PNG_COLOR_TYPE_RGB, .text = true}},
        {"split_idat.png",
         {.width = 16, .height = 16, .colorType = PNG_COLOR_TYPE_RGB_ALPHA, .smallChunks = true}},
        {"stored.png",
         {.width = 6, .height = 5, .colorType = PNG_COLOR_TYPE_RGB, .compression = 0}},
        {"one_pixel.png", {.width = 1, .height = 1, .colorType = PNG_COLOR_TYPE_RGB_ALPHA}},
        {"tall.png", {.width = 1, .height = 64, .colorType = PNG_COLOR_TYPE_GRAY}},
        {"wide.png", {.width = 64, .height = 1, .colorType = PNG_COLOR_TYPE_RGB_ALPHA}},
    };
    for (const Named& n : plans) {
        const Bytes bytes = MakePng(n.plan);
        // A plan libpng refused leaves no file behind; MakePng has already printed why.
        if (!bytes.empty()) Save(dir / n.name, bytes);
    }
    // The image data cut mid-stream, and checksums that no longer match: the header's (fatal)
    // and the first chunk after it, an ancillary one (skipped with a warning).
    const Bytes interlaced = MakePng(plans[10].plan);
    Save(dir / "interlaced_truncated.png", Head(interlaced, interlaced.size() * 2 / 3));
    const Bytes texts = MakePng(plans[14].plan);
    for (const auto& [name, at] :
         {std::pair{"bad_crc_header.png", 29}, {"bad_crc_ancillary.png", 41}}) {
        // Offsets: signature 8, chunk length 4, chunk type 4 and header data 13 put the header's
        // checksum at byte 29. It ends at 33, and after the next chunk's length and type that
        // chunk's data begins at 41. The first copy thus has a wrong checksum, the second has
        // changed data under an unchanged checksum.
        Bytes bad = texts;
        if (bad.size() > 60) bad[static_cast<std::size_t>(at)] ^= 0x5A;
        Save(dir / name, bad);
    }

    const Bytes rgba = MakePng(3, 2, PNG_FORMAT_RGBA);
    Save(dir / "rgba.png", rgba);
    Save(dir / "rgb.png", MakePng(4, 3, PNG_FORMAT_RGB));
    Save(dir / "gray.png", MakePng(5, 1, PNG_FORMAT_GRAY));
    Save(dir / "gray_alpha.png", MakePng(2, 2, PNG_FORMAT_GA));
    Save(dir / "gray16.png", MakePng(2, 3, PNG_FORMAT_LINEAR_Y));
    Save(dir / "rgba16.png", MakePng(2, 2, PNG_FORMAT_LINEAR_RGB_ALPHA));
    Save(dir / "palette.png", MakePng(4, 4, PNG_FORMAT_RGB_COLORMAP));
    // The closing IEND chunk has no data, so it is 12 bytes: length, type and checksum.
    Save(dir / "rgba_no_end.png", Head(rgba, rgba.size() - 12));
    Save(dir / "rgba_truncated.png", Head(rgba, rgba.size() / 2));
    // The header chunk says 2^31-1 wide (with a matching checksum): refused before any
    // pixel memory is taken.
    Bytes wide = rgba;
    if (wide.size() > 33) {
        // The width is at bytes 16 to 19, after the signature and the chunk's length and type,
        // with the high byte first.
        wide[16] = 0x7F;
        wide[17] = wide[18] = wide[19] = 0xFF;
        const std::uint32_t crc = Crc32(wide.data() + 12, 17);  // "IHDR" and its 13 bytes
        // The checksum is stored high byte first too: i = 0 takes the top 8 bits.
        for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    Save(dir / "huge_header.png", wide);
}

// ---- WAV ----

void U16(Bytes& out, std::uint32_t v) {
    // Low byte first, as RIFF requires; bits above the lowest 16 are dropped. U32 builds on this,
    // so 0x12345678 comes out as 78 56 34 12.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void U32(Bytes& out, std::uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}
// Copies exactly four characters without the terminator, so a shorter tag needs padding, as in
// "fmt " with its space.
void Tag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The defaults give a valid mono 16-bit file of 16 frames; each seed overrides only the fields it
// is about.
struct WavPlan {
    int format = 1;
    int channels = 1;
    std::uint32_t rate = 22050;
    int bits = 16;
    std::uint32_t frames = 16;
    bool extraChunk = false;    // an odd-sized LIST chunk (with its pad byte) before "data"
    std::uint32_t claimed = 0;  // data size written in the header; 0: the real one
};

Bytes MakeWav(const WavPlan& s) {
    // Bytes of one frame over all channels: 2 channels of 16 bits make 4. With 0 channels this is
    // 0 and the data chunk comes out empty.
    const std::uint32_t block = static_cast<std::uint32_t>(s.channels * s.bits / 8);
    const std::uint32_t dataBytes = block * s.frames;
    // The part after the RIFF size is built first, because that size must be known before it is
    // written. The default plan gives 4 + 24 + 8 + 32 = 68 bytes here and a file of 76.
    Bytes body;
    Tag(body, "WAVE");
    Tag(body, "fmt ");
    U32(body, 16);
    U16(body, static_cast<std::uint32_t>(s.format));
    U16(body, static_cast<std::uint32_t>(s.channels));
    U32(body, s.rate);
    U32(body, s.rate * block);
    U16(body, block);
    U16(body, static_cast<std::uint32_t>(s.bits));
    if (s.extraChunk) {
        Tag(body, "LIST");
        // The length says 3 while four bytes follow: the pad byte is not counted, so a reader has
        // to round up to find the next chunk.
        U32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    Tag(body, "data");
    // Only this field takes the claimed size; the RIFF size still comes from the real bytes.
    U32(body, s.claimed ? s.claimed : dataBytes);
    for (std::uint32_t i = 0; i < dataBytes; ++i)
        body.push_back(static_cast<std::uint8_t>(i * 29 + 3));
    Bytes out;
    Tag(out, "RIFF");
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
    // Of the 32 data bytes 27 remain, so the file also ends in the middle of a 16-bit sample.
    Save(dir / "mono16_truncated.wav", Head(mono16, mono16.size() - 5));
}

}  // namespace

// ---- stores ----

Bytes Load(const fs::path& path) {
    // A file that cannot be opened yields empty bytes, not an error.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeStores(const fs::path& dir) {
    const fs::path scratch = dir / "scratch";
    // Leftovers of an interrupted run would otherwise be opened as the store and mix old values
    // into the seeds.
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
        store->Save();
    }
    const Bytes whole = Load(scratch / "prefs.db");
    // The replay runner walks seed folders recursively, so a scratch database left here would be
    // run as an extra input.
    fs::remove_all(scratch);
    Save(dir / "progress.db", whole);
    Save(dir / "first-page.db", Head(whole, 4096));
    Save(dir / "empty.db", {});
    // One byte of a value changed, which SQLite's own checks do not see.
    Bytes flipped = whole;
    const std::string id = R"("Id":102)";
    auto at = std::search(flipped.begin(), flipped.end(), id.begin(), id.end());
    // Index 7 is the last digit of the match, so 102 becomes 108 and the length stays the same. If
    // the text is not found, the copy is saved unchanged.
    if (at != flipped.end()) at[7] = '8';
    Save(dir / "flipped.db", flipped);
}

// ---- fonts ----

// The smallest font of the default folder, whole and cut short.
void MakeFonts(const fs::path& dir) {
    fs::path smallest;
    std::uintmax_t best = UINTMAX_MAX;
    std::error_code ec;
    // With an error code given, a missing folder makes an empty range, and smallest stays empty.
    for (const auto& entry : fs::directory_iterator(eng::FontLibrary::DefaultFontDir(), ec)) {
        const std::string ext = entry.path().extension().string();
        // If the size cannot be read, file_size returns the largest value, which is never below
        // best, so such an entry is not chosen. The extension test is case-sensitive.
        if ((ext == ".ttf" || ext == ".otf") && entry.file_size(ec) < best) {
            best = entry.file_size(ec);
            smallest = entry.path();
        }
    }
    if (smallest.empty()) {
        std::fprintf(stderr, "seed maker: no font found; the font target starts from nothing\n");
        // A machine without fonts is no failure: the folder just stays without seeds.
        return;
    }
    const Bytes font = Load(smallest);
    Save(dir / "whole.ttf", font);
    Save(dir / "half.ttf", Head(font, font.size() / 2));
    // The table directory is at the front of a font, 12 bytes and then 16 a table, so 512 bytes
    // hold up to 31 entries while most of the data they point to is gone.
    Save(dir / "tables.ttf", Head(font, 512));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_maker <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* kind : {"gif", "png", "wav", "store_file", "font"}) {
        // Opening a file for writing does not create its folder, so all of them are made before
        // the first Save. Folders that already exist are fine.
        fs::create_directories(root / kind);
    }
    MakeGifs(root / "gif");
    MakePngs(root / "png");
    MakeWavs(root / "wav");
    MakeStores(root / "store_file");
    MakeFonts(root / "font");
    return 0;
}
