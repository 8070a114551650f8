#include "engine/image/png_codec.h"

#include <png.h>

#include "engine/core/log.h"
#include "engine/image/image_file.h"

namespace eng {

namespace {

// The simplified API catches libpng's longjmp internally, so no C++ frame is ever skipped;
// the struct still owns memory after a failure until png_image_free.
struct PngImage {
    png_image image{};
    // libpng refuses an image struct whose version is not set, so this comes before any other
    // call.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    // A copy would share the memory libpng allocated, and both destructors would free it.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

// libpng's full API reports errors by longjmp: nothing with a destructor may live in a frame it
// crosses, so this writer keeps only plain values between setjmp and the end (the log line's
// temporaries are gone before the jump).
void OnWriteError(png_structp png, png_const_charp message) {
    Log::Error(Cat("EncodePng: ", message ? message : "libpng failed"));
    png_longjmp(png, 1);
}

void OnWriteWarning(png_structp, png_const_charp message) {
    Log::Warning(Cat("EncodePng: ", message ? message : "libpng warned"));
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// The part that may be jumped out of: it changes no local that outlives the jump.
bool WriteRows(png_structp png, png_infop info, const ImageRgba& image,
               std::vector<std::uint8_t>& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Sub leaves what an archive packer finds best among the filters; level 0 stores.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 0);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    return true;
}

bool WriteStoredSubFiltered(const ImageRgba& image, std::vector<std::uint8_t>& out) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, OnWriteWarning);
    if (!png) {
        Log::Error("EncodePng: libpng could not start a writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const bool written = info && WriteRows(png, info, image, out);
    png_destroy_write_struct(&png, &info);
    return written;
}

}  // namespace

std::optional<ImageRgba> PngCodec::DecodePng(std::span<const std::uint8_t> data,
                                             std::string_view source) {
    if (data.empty()) {
        Log::Warning(Cat("PNG ", source, ": no data; not loaded"));
        return std::nullopt;
    }
    PngImage png;
    // Reads only the header, so the size can be checked below before the pixel buffer is
    // allocated.
    if (!png_image_begin_read_from_memory(&png.image, data.data(), data.size())) {
        Log::Warning(Cat("PNG ", source, ": ", png.image.message, "; not loaded"));
        return std::nullopt;
    }
    if (png.image.width > static_cast<png_uint_32>(kMaxSide) ||
        png.image.height > static_cast<png_uint_32>(kMaxSide)) {
        Log::Warning(Cat("PNG ", source, ": ", png.image.width, "x", png.image.height,
                         " is larger than ", kMaxSide, " on a side; not loaded"));
        return std::nullopt;
    }
    // Set after the header read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which depends on it. Other PNG colour types are converted to RGBA by the finishing call; a
    // 3x2 picture takes 24 bytes.
    png.image.format = PNG_FORMAT_RGBA;
    ImageRgba out{static_cast<int>(png.image.width), static_cast<int>(png.image.height), {}};
    out.rgba.resize(PNG_IMAGE_SIZE(png.image));
    // A row stride of 0 means tightly packed rows, top first, as ImageRgba expects.
    if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(), 0, nullptr)) {
        Log::Warning(Cat("PNG ", source, ": ", png.image.message, "; not loaded"));
        return std::nullopt;
    }
    return out;
}

std::optional<ImageRgba> PngCodec::DecodePngFile(const std::filesystem::path& path) {
    auto bytes = ImageFile::Read(path);
    if (!bytes) return std::nullopt;
    return DecodePng(*bytes, path.string());
}

bool PngCodec::EncodePng(const ImageRgba& image, std::vector<std::uint8_t>& out,
                         PngPacking packing) {
    out.clear();
    if (!image.valid()) {
        Log::Error(Cat("EncodePng: ", image.width, "x", image.height, " with ", image.rgba.size(),
                       " bytes is not an RGBA image (needs a positive size and 4 bytes a "
                       "pixel); nothing encoded"));
        return false;
    }
    if (packing == PngPacking::ForArchive) {
        out.reserve(static_cast<std::size_t>(image.width + 1) * image.height * 4 + 1024);
        if (WriteStoredSubFiltered(image, out)) return true;
        out.clear();
        return false;
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(image.width);
    png.image.height = static_cast<png_uint_32>(image.height);
    png.image.format = PNG_FORMAT_RGBA;
    // libpng's fast writing also picks the row filters that are cheapest to undo.
    if (packing == PngPacking::QuickToRead) png.image.flags |= PNG_IMAGE_FLAG_FAST;
    // The worst-case bound lets one pass succeed; the buffer is trimmed after.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png.image);
    out.resize(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, image.rgba.data(), 0,
                                   nullptr)) {
        Log::Error(Cat("EncodePng: ", png.image.message));
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool PngCodec::WritePngFile(const std::filesystem::path& path, const ImageRgba& image,
                            PngPacking packing) {
    std::vector<std::uint8_t> bytes;
    // Encoding finishes in memory before the file is opened, so a picture that cannot be encoded
    // leaves an existing file untouched.
    if (!EncodePng(image, bytes, packing)) {
        Log::Error(Cat("WritePngFile ", path.string(), ": not written"));
        return false;
    }
    return ImageFile::Write(path, bytes);
}

std::shared_ptr<Texture> PngCodec::LoadTextureFile(const std::filesystem::path& path) {
    auto image = DecodePngFile(path);
    if (!image) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->width = image->width;
    texture->height = image->height;
    // The pixels are moved, not copied; the local image is not used afterwards.
    texture->rgba = std::move(image->rgba);
    return texture;
}

}  // namespace eng
