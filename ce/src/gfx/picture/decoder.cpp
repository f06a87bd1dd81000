/*
 * Front door of the picture decoder. decode refuses an unsupported output depth, peeks at the
 * first 8 bytes to pick a format, and runs the matching reader. It then rethrows any exception the
 * read callback threw, and converts the Image to DIB bits if a depth was asked for. BMP input from
 * a callback is first gathered into memory up to a cap, because read_bmp needs the whole file. The
 * other decoders pull their bytes from the ByteSource as they go.
 */
#include "gfx/picture/decoder.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string_view>

#include "gfx/picture/bmp_reader.h"
#include "gfx/picture/codecs.h"

namespace ce::gfx {
namespace {

bool starts_with(std::span<const std::uint8_t> head, std::string_view magic) {
    return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin(),
                                                     [](char m, std::uint8_t b) { return std::uint8_t(m) == b; });
}

// A BMP that arrives through a callback is gathered before it is read. No picture
// within the limits needs more than its largest pixel data (32 bpp) plus room for
// headers, colour table and a gap before the pixels; bytes past that are not read.
std::size_t bmp_read_cap(const PictureLimits& l) {
    const std::uint64_t w = std::uint64_t(std::max(l.max_width, 0));
    const std::uint64_t h = std::uint64_t(std::max(l.max_height, 0));
    const std::uint64_t pixels = std::min(w * h, l.max_pixels);
    // Example: limits of 1000x1000 with max_pixels at least a million give 4,000,000 bytes plus 1
    // MiB. The final clamp keeps a 32-bit size_t from wrapping.
    const std::uint64_t cap = pixels * 4 + (std::uint64_t(1) << 20);
    return std::size_t(std::min<std::uint64_t>(cap, std::numeric_limits<std::size_t>::max()));
}

PictureResult decode_format(ByteSource& source, const PictureLimits& limits) {
    switch (detect_picture_format(source.peek(8))) {
        case PictureFormat::bmp:
            // Memory input is read in place without a copy. The vector gathered from a callback
            // lives until read_bmp returns.
            return source.in_memory() ? read_bmp(source.rest(), limits)
                                      : read_bmp(source.read_rest(bmp_read_cap(limits)), limits);
        case PictureFormat::png:
            return decode_png(source, limits);
        case PictureFormat::jpeg:
            return decode_jpeg(source, limits);
        case PictureFormat::gif:
            return decode_gif(source, limits);
        case PictureFormat::unknown:
            break;
    }
    // peek(1) tells an empty source apart from bytes of an unknown format.
    return PictureResult::fail(source.peek(1).empty() ? "no picture data" : "not a BMP, PNG, JPEG or GIF picture");
}

DecodedPicture decode(ByteSource& source, const DecodeOptions& options) {
    DecodedPicture out;
    if (options.output_bpp != 0 && !is_dib_depth(options.output_bpp)) {
        out.picture = PictureResult::fail("unsupported output depth " + std::to_string(options.output_bpp));
        return out;
    }
    out.picture = decode_format(source, options.limits);
    // A callback that threw has its exception propagate out of decode before any result is
    // returned or converted.
    if (std::exception_ptr thrown = source.pending_exception()) std::rethrow_exception(thrown);
    // A failure that follows an over-long callback answer is reported as that answer rather than
    // as the decoder's own reason. A decode that still succeeded keeps its result.
    if (!out.ok() && source.callback_failed()) {
        out.picture = PictureResult::fail("the read callback returned more bytes than asked");
    }
    if (out.ok() && options.output_bpp != 0) {
        // The dereference holds because output_bpp was checked as a DIB depth at the start.
        out.dib = *convert_to_depth(out.picture.image, options.output_bpp, options.top_down);
    }
    return out;
}

}  // namespace

PictureFormat detect_picture_format(std::span<const std::uint8_t> head) {
    if (starts_with(head, "\x89PNG\r\n\x1a\n")) return PictureFormat::png;
    if (starts_with(head, "\xFF\xD8\xFF")) return PictureFormat::jpeg;
    if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) return PictureFormat::gif;
    if (starts_with(head, "BM")) return PictureFormat::bmp;
    return PictureFormat::unknown;
}

DecodedPicture decode_picture(const PictureReadFn& read, const DecodeOptions& options) {
    // An empty callback is refused before any source is built.
    if (!read) return DecodedPicture{PictureResult::fail("no read callback"), {}};
    ByteSource source(read);
    return decode(source, options);
}

DecodedPicture decode_picture(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    ByteSource source(bytes);
    return decode(source, options);
}

}  // namespace ce::gfx
