// giflib reads through our input function and reports errors by return value. Only
// the first picture of a file is decoded; it is placed on the file's logical screen,
// which it may widen, and what it leaves uncovered is transparent.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "gfx/picture/codecs.h"

namespace ce::gfx {
namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const {
        // The close result's error code is ignored, because the picture's result has already been
        // decided by then.
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

int on_read(GifFileType* gif, GifByteType* out, int bytes) {
    if (bytes <= 0) return 0;
    // Each giflib read is an exact read on the ByteSource that DGifOpen received as user data.
    return int(static_cast<ByteSource*>(gif->UserData)->read(out, std::size_t(bytes)));
}

PictureResult library_error(int code) {
    const char* text = GifErrorString(code);
    return PictureResult::fail(std::string("GIF: ") + (text ? text : "decoding failed"));
}

// Keeps the transparent index of a graphic control block; skips everything else.
bool read_extension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // block[0] is the sub-block length byte, and a graphic control block's body is 4 bytes
    // starting at block + 1.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(4, block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
    }
    // Remaining sub-blocks are drained until none is left, which leaves the stream at the next
    // record.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

PictureResult read_frame(GifFileType* gif, int transparent, const PictureLimits& limits) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return library_error(gif->Error);
    const GifImageDesc& frame = gif->Image;
    // The canvas is the logical screen widened to hold the frame, computed in 64 bits so Left +
    // Width cannot overflow. For example, a 100-wide screen with a 50-wide frame at Left 80 gives
    // 130.
    const std::int64_t width = std::max<std::int64_t>(gif->SWidth, std::int64_t(frame.Left) + frame.Width);
    const std::int64_t height = std::max<std::int64_t>(gif->SHeight, std::int64_t(frame.Top) + frame.Height);
    if (std::string e = check_picture_size(width, height, limits); !e.empty()) {
        return PictureResult::fail(e);
    }
    // The frame's own colour map takes precedence over the global one.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map) return PictureResult::fail("GIF: no colour table");
    std::array<Pixel, 256> colors;
    colors.fill(make_pixel(0, 0, 0));
    // Indices at or past ColorCount stay opaque black.
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
        const GifColorType& c = map->Colors[i];
        colors[i] = make_pixel(c.Red, c.Green, c.Blue);
    }
    // Clearing the top byte makes that index fully transparent while keeping its colour.
    if (transparent >= 0 && transparent < 256) colors[transparent] &= 0x00FFFFFF;

    PictureResult result;
    result.format = PictureFormat::gif;
    // Filled with 0, transparent black, for the areas the frame does not cover.
    result.image = Image(int(width), int(height), 0);
    std::vector<GifPixelType> line(std::size_t(std::max(frame.Width, 0)));
    // Interlaced rows arrive in four passes: every 8th from 0, every 8th from 4,
    // every 4th from 2, every 2nd from 1.
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes && frame.Width > 0; ++pass) {
        const int start = frame.Interlace ? kStart[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
        // Example: an interlaced 10-row frame is read as rows 0 and 8, then 4, then 2 and 6, then
        // 1, 3, 5, 7 and 9.
        for (int y = start; y < frame.Height; y += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
                return library_error(gif->Error);
            }
            // The canvas was widened to contain the frame, so each row of Width pixels from Left
            // lies inside it.
            Pixel* dst = &result.image.at(frame.Left, frame.Top + y);
            for (int x = 0; x < frame.Width; ++x) dst[x] = colors[line[std::size_t(x)]];
        }
    }
    return result;
}

}  // namespace

PictureResult decode_gif(ByteSource& source, const PictureLimits& limits) {
    int error = 0;
    GifPtr gif(DGifOpen(&source, on_read, &error));
    if (!gif) return library_error(error);
    // Set by a graphic control block that comes before the first image; -1 means no transparent
    // index.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return library_error(gif->Error);
        switch (type) {
            case EXTENSION_RECORD_TYPE:
                if (!read_extension(gif.get(), transparent)) return library_error(gif->Error);
                break;
            case IMAGE_DESC_RECORD_TYPE:
                // Only the first image is decoded; records after it are never read.
                return read_frame(gif.get(), transparent, limits);
            case TERMINATE_RECORD_TYPE:
                return PictureResult::fail("GIF: no picture in the file");
            default:
                return PictureResult::fail("GIF: unknown record");
        }
    }
}

}  // namespace ce::gfx
