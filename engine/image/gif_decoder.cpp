/*
 * Turns a GIF held in memory into a list of full-canvas RGBA pictures with delays. Decode opens
 * the data through giflib, checks the canvas size and hands the handle to a Composer, whose Run
 * loop takes records in stream order: an extension may update the pending control block, and an
 * image is painted onto one shared canvas that is then copied out. A frame's disposal is
 * remembered and carried out only when the next image arrives. A failure at any record drops the
 * frames decoded so far and logs why.
 */
#include "engine/image/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/image/image_file.h"

namespace eng {

namespace {

// Cursor over the caller's bytes, which are borrowed, not copied. giflib holds its address as user
// data, so it has to outlive the open handle.
struct MemoryReader {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
};

// giflib treats a short count as a read failure, which is how truncation surfaces.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (wanted <= 0) return 0;
    // pos never passes data.size(), since n is capped at what remains, so the unsigned subtraction
    // cannot wrap. With 3 bytes left and 10 wanted, 3 are copied and returned.
    std::size_t n = std::min(static_cast<std::size_t>(wanted), reader->data.size() - reader->pos);
    if (n > 0) std::memcpy(out, reader->data.data() + reader->pos, n);
    reader->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// GifErrorString returns null for a code it does not know, hence the numeric fallback.
std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? std::string(text) : Cat("giflib error ", code);
}

// Stands for an image without a control block: no index is transparent, the picture stays
// afterwards, and the zero delay becomes 0.1 s in ReadFrame.
constexpr GraphicsControlBlock kNoControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open, already clipped to the canvas
};

class Composer {
public:
    // mWidth and mHeight have to be declared before mCanvas: members are initialised in
    // declaration order and the canvas size is computed from them.
    Composer(GifFileType* gif, std::string_view source)
        : mGif(gif),
          mSource(source),
          mWidth(gif->SWidth),
          mHeight(gif->SHeight),
          mCanvas(static_cast<std::size_t>(mWidth) * mHeight * 4, 0) {}

    // False with mError set on any failure; the caller drops everything decoded.
    bool Run(GifAnimation& anim) {
        GraphicsControlBlock control = kNoControl;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(mGif, &type) == GIF_ERROR) return Fail(GifError(mGif->Error));
            if (type == TERMINATE_RECORD_TYPE) return true;
            if (type == EXTENSION_RECORD_TYPE) {
                if (!ReadExtension(control)) return false;
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                if (!ReadFrame(control, anim)) return false;
                control = kNoControl;  // a control block governs only the image after it
            } else {
                return Fail("unexpected record");
            }
        }
    }

    const std::string& error() const { return mError; }

private:
    bool Fail(std::string why) {
        mError = std::move(why);
        return false;
    }

    bool ReadExtension(GraphicsControlBlock& control) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(mGif, &code, &block) == GIF_ERROR) return Fail(GifError(mGif->Error));
        if (code == GRAPHICS_EXT_FUNC_CODE && block &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR) {
            Log::Warning(Cat("GIF ", mSource, ": malformed graphics control block ignored"));
            control = kNoControl;
        }
        // Every sub-block has to be consumed, also for extensions that are otherwise ignored, or
        // the next record would be read from the middle of this one.
        while (block) {
            if (DGifGetExtensionNext(mGif, &block) == GIF_ERROR) {
                return Fail(GifError(mGif->Error));
            }
        }
        return true;
    }

    bool ReadFrame(const GraphicsControlBlock& control, GifAnimation& anim) {
        if (DGifGetImageDesc(mGif) == GIF_ERROR) return Fail(GifError(mGif->Error));
        const GifImageDesc& desc = mGif->Image;
        const int index = static_cast<int>(anim.frames.size());
        if (index >= GifDecoder::kMaxFrames) {
            return Fail(Cat("more than ", GifDecoder::kMaxFrames, " frames"));
        }
        // Counts the frame about to be drawn. A 4096x4096 canvas takes 64 MB, so four frames fill
        // the 256 MB limit exactly and a fifth is refused.
        if ((index + 1) * mCanvas.size() > GifDecoder::kMaxDecodedBytes) {
            return Fail(Cat("frames would take more than ", GifDecoder::kMaxDecodedBytes >> 20,
                            " MB decoded"));
        }
        if (desc.Width > GifDecoder::kMaxSide || desc.Height > GifDecoder::kMaxSide) {
            return Fail(Cat("frame ", index, " is ", desc.Width, "x", desc.Height, ", larger than ",
                            GifDecoder::kMaxSide, " on a side"));
        }
        // A frame's own table takes precedence over the one shared by the whole GIF.
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : mGif->SColorMap;
        if (!colors) return Fail(Cat("frame ", index, " has no colour table"));

        // The previous frame is undone first, so that the copy saved for disposal 3 is the canvas
        // just before this frame is painted.
        DisposeLast();
        if (control.DisposalMode == DISPOSE_PREVIOUS) mSaved = mCanvas;
        if (!DrawFrame(desc, *colors, control.TransparentColor)) return false;

        GifFrame frame;
        frame.image = ImageRgba{mWidth, mHeight, mCanvas};
        // DelayTime counts hundredths of a second: 0 or 1 gives 0.1 s, 2 gives 0.02 s, 50 gives
        // 0.5 s.
        frame.delay = control.DelayTime < 2 ? 0.1f : control.DelayTime / 100.0f;
        anim.frames.push_back(std::move(frame));

        mLastDisposal = control.DisposalMode;
        // Clipped so that DisposeLast can clear it without bounds checks: on a canvas 100 wide,
        // Left 90 and Width 30 give columns 90 up to, not including, 100.
        mLastRect = {std::min(desc.Left, mWidth), std::min(desc.Top, mHeight),
                     std::min(desc.Left + desc.Width, mWidth),
                     std::min(desc.Top + desc.Height, mHeight)};
        return true;
    }

    // Undo the previous frame as its disposal asks, before the next one is drawn.
    void DisposeLast() {
        if (mLastDisposal == DISPOSE_BACKGROUND) {
            for (int y = mLastRect.y0; y < mLastRect.y1; ++y) {
                auto row =
                    mCanvas.begin() + (static_cast<std::size_t>(y) * mWidth + mLastRect.x0) * 4;
                std::fill(row, row + (mLastRect.x1 - mLastRect.x0) * 4, 0);
            }
        } else if (mLastDisposal == DISPOSE_PREVIOUS) {
            // Swapping spares a copy. mSaved is left with the discarded picture, which ReadFrame
            // overwrites before the next restore.
            mCanvas.swap(mSaved);
        }
        mLastDisposal = DISPOSAL_UNSPECIFIED;
    }

    bool DrawFrame(const GifImageDesc& desc, const ColorMapObject& colors, int transparent) {
        if (desc.Width <= 0 || desc.Height <= 0) {
            // Nothing to draw, but the compressed data must still be consumed.
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(mGif, &codeSize, &block) == GIF_ERROR)
                return Fail(GifError(mGif->Error));
            while (block) {
                if (DGifGetCodeNext(mGif, &block) == GIF_ERROR) return Fail(GifError(mGif->Error));
            }
            return true;
        }
        mLine.resize(static_cast<std::size_t>(desc.Width));
        // Columns of the frame that land on the canvas; a Left beyond the right edge would go
        // negative, so it is held at 0.
        const int visible = std::max(0, std::min(desc.Width, mWidth - desc.Left));
        auto drawRow = [&](int y) {
            // Read even when the row falls outside the canvas, because giflib delivers rows in
            // sequence and the following ones come after this data.
            if (DGifGetLine(mGif, mLine.data(), desc.Width) == GIF_ERROR) {
                return Fail(GifError(mGif->Error));
            }
            const int cy = desc.Top + y;
            if (cy >= mHeight || visible == 0) return true;
            std::uint8_t* out = &mCanvas[(static_cast<std::size_t>(cy) * mWidth + desc.Left) * 4];
            for (int x = 0; x < visible; ++x, out += 4) {
                const int c = mLine[x];
                // Skipped pixels keep what the canvas already holds, so earlier frames show
                // through. With no transparent index the value is -1, which no pixel equals.
                if (c == transparent || c >= colors.ColorCount) continue;
                out[0] = colors.Colors[c].Red;
                out[1] = colors.Colors[c].Green;
                out[2] = colors.Colors[c].Blue;
                out[3] = 255;
            }
            return true;
        };
        // Interlaced rows arrive in four passes. For a height of 10 they are 0 8, then 4, then 2
        // 6, then 1 3 5 7 9, so each row is drawn once.
        if (desc.Interlace) {
            static constexpr int kStart[] = {0, 4, 2, 1};
            static constexpr int kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
                    if (!drawRow(y)) return false;
                }
            }
        } else {
            for (int y = 0; y < desc.Height; ++y) {
                if (!drawRow(y)) return false;
            }
        }
        return true;
    }

    GifFileType* mGif;
    std::string_view mSource;
    int mWidth;
    int mHeight;
    std::vector<std::uint8_t> mCanvas;
    std::vector<std::uint8_t> mSaved;  // canvas before a frame with disposal 3
    std::vector<GifPixelType> mLine;
    int mLastDisposal = DISPOSAL_UNSPECIFIED;
    Rect mLastRect;
    std::string mError;
};

}  // namespace

GifAnimation GifDecoder::Decode(std::span<const std::uint8_t> data, std::string_view source) {
    // Declared before the handle so that it is destroyed after it.
    MemoryReader reader{data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif) {
        Log::Warning(Cat("GIF ", source, ": ", GifError(error), "; no frames"));
        return {};
    }
    // Checked before the Composer sizes its canvas from these numbers.
    if (gif->SWidth <= 0 || gif->SHeight <= 0 || gif->SWidth > kMaxSide ||
        gif->SHeight > kMaxSide) {
        Log::Warning(Cat("GIF ", source, ": canvas ", gif->SWidth, "x", gif->SHeight,
                         " is outside 1..", kMaxSide, " on a side; no frames"));
        return {};
    }
    GifAnimation anim;
    Composer composer(gif.get(), source);
    if (!composer.Run(anim)) {
        Log::Warning(Cat("GIF ", source, ": ", composer.error(), "; no frames"));
        return {};
    }
    // Run also succeeds on a stream that ends properly without a single image.
    if (anim.frames.empty()) {
        Log::Warning(Cat("GIF ", source, ": holds no image; no frames"));
        return {};
    }
    anim.width = gif->SWidth;
    anim.height = gif->SHeight;
    return anim;
}

GifAnimation GifDecoder::DecodeFile(const std::filesystem::path& path) {
    auto bytes = ImageFile::Read(path);
    if (!bytes) return {};
    return Decode(*bytes, path.string());
}

}  // namespace eng
