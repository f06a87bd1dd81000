/*
 * Decodes a PNG from a file or memory into 32-bit pixels with red in the lowest byte and alpha in
 * the highest. decode walks the chunks, collecting IDAT bytes, the header, the palette and
 * transparency, and check_format validates the format and sizes the buffers. inflate then streams
 * the decompressed bytes into consume, since the decoder is its sink; consume cuts them into
 * filtered rows of the current pass. end_row unfilters and converts each row into pixels_ on that
 * pass's grid, and start_pass moves on through the passes, with pass 8 meaning done. complete_ is
 * set only when inflate succeeds and every pass is filled. to_dib_section copies the result into a
 * bottom-up BGRA bitmap.
 */
#include "skinner/additions/png_decoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "utility/os_file.h"

namespace skinner::additions {

namespace {

// pixels_ is a byte vector written as 32-bit words, and RGBA rows are copied in as raw bytes, so
// byte order must match the word layout.
static_assert(std::endian::native == std::endian::little, "output pixels are stored as little-endian words");

// The eight-byte PNG signature that must open the data.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Each side may be at most 10000 and the area at most 2^24 = 16,777,216 pixels; for example, 5000
// by 4000 (20,000,000) is rejected.
constexpr int kMaxSide = 10000;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 24;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Packs a four-letter name the way be32 reads a chunk's type field, so chunk("IDAT") compares
// directly with it.
constexpr std::uint32_t chunk(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint8_t(name[3]);
}

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::int32_t be16(const std::uint8_t* p) { return std::int32_t(p[0]) << 8 | p[1]; }

// Red, green, blue as an output pixel, alpha 0.
std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

// The Paeth predictor, where a is left, b is above and c is upper-left. It returns the neighbour
// nearest to a + b - c, preferring a, then b, on ties. For example, a=10, b=20, c=15 gives
// distances 5, 5 and 0, so 15.
std::uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// Undoes the row's filter in place; `up` is the row above (zero at a pass's start),
// `step` the bytes from one pixel to the next (1 for pixels of less than a byte).
void unfilter(std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::size_t step, int type) {
    // The first `step` bytes have no left neighbour, which counts as zero. min keeps this in range
    // when a row is shorter than one pixel.
    const std::size_t lead = std::min(step, n);
    switch (type) {
        case 1:
            for (std::size_t i = step; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - step]);
            break;
        case 2:
            for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + up[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < lead; ++i) row[i] = std::uint8_t(row[i] + (up[i] >> 1));
            for (std::size_t i = step; i < n; ++i) row[i] = std::uint8_t(row[i] + ((row[i - step] + up[i]) >> 1));
            break;
        case 4:
            for (std::size_t i = 0; i < lead; ++i) row[i] = std::uint8_t(row[i] + up[i]);
            for (std::size_t i = step; i < n; ++i)
                row[i] = std::uint8_t(row[i] + paeth(row[i - step], up[i], up[i - step]));
            break;
        // Type 0 leaves the row as it is; end_row rejects types above 4 before calling this.
        default:
            break;
    }
}

// The first column and row of one pass's pixels and the spacing between them.
struct Interlace {
    int x0, y0, dx, dy;
};
constexpr Interlace kPlain{0, 0, 1, 1};
// The seven Adam7 passes; for example, pass 2 starts at column 4 and takes every eighth column of
// every eighth row.
constexpr Interlace kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

}  // namespace

// Returns -1 when the file cannot be opened. A short read shrinks the buffer to what was read
// before decoding.
int PngDecoder::read(std::u16string_view path) {
    os::File file(path, os::File::kRead);
    if (!file.good()) return -1;
    std::vector<std::uint8_t> bytes(file.size());
    bytes.resize(file.read(bytes.data(), std::uint32_t(bytes.size())));
    return decode(bytes);
}

// Starts from a fresh decoder. It returns -1 only for a missing signature or a PLTE length that is
// not a multiple of 3, and 1 otherwise even when decoding failed; complete() tells the two apart.
int PngDecoder::decode(std::span<const std::uint8_t> file) {
    *this = PngDecoder();
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return -1;
    std::vector<std::uint8_t> image_data;
    image_data.reserve(file.size());
    for (std::size_t at = 8; file.size() - at >= 8;) {
        const std::uint32_t length = be32(&file[at]), type = be32(&file[at + 4]);
        at += 8;
        // A chunk cut short by the end of the data keeps what it has (IDAT bytes included), then
        // the walk stops.
        const std::size_t held = std::min<std::size_t>(length, file.size() - at);
        const std::uint8_t* data = file.data() + at;
        if (type == chunk("IDAT")) image_data.insert(image_data.end(), data, data + held);
        if (held < length || type == chunk("IEND")) break;
        // A header needs at least 13 bytes. Sides are clamped to the int range here and
        // range-checked in check_format.
        if (type == chunk("IHDR") && length > 12) {
            width_ = int(std::min<std::uint32_t>(be32(data), 0x7FFFFFFF));
            height_ = int(std::min<std::uint32_t>(be32(data + 4), 0x7FFFFFFF));
            bit_depth_ = data[8];
            color_type_ = data[9];
            compression_ = data[10];
            filter_method_ = data[11];
            interlace_ = data[12];
        } else if (type == chunk("PLTE")) {
            if (length % 3) return -1;
            palette_.assign(data, data + std::min<std::size_t>(length, 256 * 3));
        } else if (type == chunk("tRNS")) {
            // The meaning of tRNS depends on the colour type already read: one grey key, three RGB
            // keys, or alpha per palette entry.
            if (color_type_ == 0 && length >= 2) {
                keys_[0] = be16(data);
            } else if (color_type_ == 2 && length >= 6) {
                for (int i = 0; i < 3; ++i) keys_[std::size_t(i)] = be16(data + 2 * i);
            } else if (color_type_ == 3) {
                palette_alpha_.assign(data, data + std::min<std::size_t>(length, 256));
            }
        }
        at += length;
        if (file.size() - at < 4) break;
        at += 4;  // the CRC
    }
    // The decoder counts as complete only when inflate succeeded and the rows filled every pass,
    // which leaves pass_ at 8.
    if (check_format()) complete_ = inflate(image_data, *this) && pass_ == 8;
    return 1;
}

// The accepted forms are grey at 1 or 8 bits, RGB at 8 or 16, palette at 4 or 8, grey with alpha
// at 8 and RGBA at 8. For grey and palette, the comparison's true converts to one channel.
bool PngDecoder::check_format() {
    int channels = 0;
    switch (color_type_) {
        case 0:
            channels = bit_depth_ == 1 || bit_depth_ == 8;
            break;
        case 2:
            channels = bit_depth_ == 8 || bit_depth_ == 16 ? 3 : 0;
            break;
        case 3:
            channels = bit_depth_ == 4 || bit_depth_ == 8;
            break;
        case 4:
            channels = bit_depth_ == 8 ? 2 : 0;
            break;
        case 6:
            channels = bit_depth_ == 8 ? 4 : 0;
            break;
        default:
            break;
    }
    if (!channels || compression_ || filter_method_ || interlace_ > 1) return false;
    if (width_ < 1 || height_ < 1 || width_ > kMaxSide || height_ > kMaxSide ||
        std::int64_t(width_) * height_ > kMaxPixels)
        return false;
    bits_per_pixel_ = channels * bit_depth_;
    // Bytes per pixel, at least 1: RGB at 16 bits is 48 bits, so 6; grey at 1 bit is 1.
    filter_step_ = std::size_t(std::max(1, bits_per_pixel_ / 8));
    // Each palette entry is precomputed with its tRNS alpha, or 255 when it has none.
    color_count_ = int(palette_.size() / 3);
    for (int i = 0; i < color_count_; ++i) {
        const std::uint8_t* c = &palette_[std::size_t(3 * i)];
        const std::uint32_t alpha = std::size_t(i) < palette_alpha_.size() ? palette_alpha_[std::size_t(i)] : 255;
        colors_[std::size_t(i)] = rgb(c[0], c[1], c[2]) | alpha << 24;
    }
    pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
    // For example, 10 grey pixels at 1 bit need (10 + 7) / 8 = 2 bytes. One more byte holds the
    // filter type, and full-width buffers fit every narrower pass.
    const std::size_t row_bytes = (std::size_t(width_) * std::size_t(bits_per_pixel_) + 7) / 8;
    current_.assign(row_bytes + 1, 0);
    previous_.assign(row_bytes + 1, 0);
    start_pass(1);
    return true;
}

// Passes without pixels are skipped; in a 1 by 1 image, pass 2 has (1 - 4 + 7) / 8 = 0 columns.
// The row above is zeroed because each pass's first row has none.
bool PngDecoder::start_pass(int pass) {
    for (; pass <= (interlace_ ? 7 : 1); ++pass) {
        const Interlace& g = interlace_ ? kAdam7[pass - 1] : kPlain;
        const int columns = (width_ - g.x0 + g.dx - 1) / g.dx, rows = (height_ - g.y0 + g.dy - 1) / g.dy;
        if (columns <= 0 || rows <= 0) continue;
        geometry_ = {
            g.x0, g.y0, g.dx, g.dy, columns, rows, (std::size_t(columns) * std::size_t(bits_per_pixel_) + 7) / 8};
        pass_ = pass;
        row_ = 0;
        filled_ = 0;
        std::fill(previous_.begin(), previous_.end(), 0);
        return true;
    }
    pass_ = 8;
    return false;
}

// Rows may span calls, and filled_ carries a partial row between them. Returning false stops
// inflate.
bool PngDecoder::consume(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        if (pass_ == 8) return false;  // more data than the image holds
        const std::size_t n = std::min(geometry_.row_bytes + 1 - filled_, count);
        std::memcpy(current_.data() + filled_, bytes, n);
        filled_ += n;
        bytes += n;
        count -= n;
        if (filled_ == geometry_.row_bytes + 1 && !end_row()) return false;
    }
    return true;
}

// After conversion the buffers swap, so this row becomes the one above the next. Passing the last
// row of the last pass sets pass_ to 8.
bool PngDecoder::end_row() {
    const int type = current_[0];
    if (type > 4) return false;
    unfilter(current_.data() + 1, previous_.data() + 1, geometry_.row_bytes, filter_step_, type);
    convert(current_.data() + 1, geometry_.columns);
    std::swap(current_, previous_);
    filled_ = 0;
    if (++row_ == geometry_.rows) start_pass(pass_ + 1);
    return true;
}

// Finds where this pass row starts in the image; put spaces the pixels dx apart on the pass's
// grid.
void PngDecoder::convert(const std::uint8_t* row, int count) {
    const int y = geometry_.y0 + row_ * geometry_.dy;
    auto* out = reinterpret_cast<std::uint32_t*>(pixels_.data()) + std::size_t(y) * std::size_t(width_) +
                std::size_t(geometry_.x0);
    const std::size_t dx = std::size_t(geometry_.dx);
    const auto put = [&](int c, std::uint32_t pixel) { out[std::size_t(c) * dx] = pixel; };
    // Alpha is 0 only when all three samples equal the tRNS keys. At 16 bits the full samples are
    // compared, while the colour keeps their high bytes.
    const auto keyed = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        return a == keys_[0] && b == keys_[1] && c == keys_[2] ? 0u : kOpaque;
    };
    switch (color_type_ << 8 | bit_depth_) {
        case 0 << 8 | 1:
            for (int c = 0; c < count; ++c) {
                // Pixels are read most significant bit first; a key of 1 makes white pixels
                // transparent.
                const int bit = row[c >> 3] >> (7 - (c & 7)) & 1;
                put(c, (bit ? 0xFFFFFFu : 0u) | (bit == keys_[0] ? 0u : kOpaque));
            }
            break;
        case 0 << 8 | 8:
            // Multiplying by 0x010101 copies the grey level into red, green and blue.
            for (int c = 0; c < count; ++c) put(c, row[c] * 0x010101u | (row[c] == keys_[0] ? 0u : kOpaque));
            break;
        case 2 << 8 | 8:
            for (int c = 0; c < count; ++c, row += 3)
                put(c, rgb(row[0], row[1], row[2]) | keyed(row[0], row[1], row[2]));
            break;
        case 2 << 8 | 16:
            for (int c = 0; c < count; ++c, row += 6)
                put(c, rgb(row[0], row[2], row[4]) | keyed(be16(row), be16(row + 2), be16(row + 4)));
            break;
        case 3 << 8 | 4:
            for (int c = 0; c < count; ++c) {
                // The high nibble comes first. An index past the palette leaves the zero-filled
                // pixel, which is transparent black.
                const int index = c & 1 ? row[c >> 1] & 0x0F : row[c >> 1] >> 4;
                if (index < color_count_) put(c, colors_[std::size_t(index)]);
            }
            break;
        case 3 << 8 | 8:
            for (int c = 0; c < count; ++c)
                if (row[c] < color_count_) put(c, colors_[row[c]]);
            break;
        case 4 << 8 | 8:
            for (int c = 0; c < count; ++c, row += 2) put(c, row[0] * 0x010101u | std::uint32_t(row[1]) << 24);
            break;
        default:  // RGBA, 8 bits
            // Non-interlaced RGBA rows already have the output byte order, so a whole row is
            // copied at once.
            if (dx == 1) {
                std::memcpy(out, row, std::size_t(count) * 4);
                break;
            }
            for (int c = 0; c < count; ++c, row += 4) {
                std::uint32_t pixel;
                std::memcpy(&pixel, row, 4);
                put(c, pixel);
            }
            break;
    }
}

// A positive height makes a bottom-up bitmap, so image row i goes to bitmap row h - 1 - i, and red
// and blue swap places. It returns 0 for an incomplete decode or when no bitmap is made.
ce::HBITMAP to_dib_section(const PngDecoder& decoder) {
    if (!decoder.complete()) return 0;
    const int w = decoder.width(), h = decoder.height();
    ce::BITMAPINFO info;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = ce::BI_RGB;
    void* bits = nullptr;
    const ce::HBITMAP bitmap = ce::create_dib_section(0, &info, ce::DIB_RGB_COLORS, &bits, 0, 0);
    if (!bitmap || !bits) {
        if (bitmap) ce::delete_object(bitmap);
        return 0;
    }
    const std::uint8_t* from = decoder.pixels().data();
    for (int i = 0; i < h; ++i) {
        auto* to = static_cast<std::uint8_t*>(bits) + std::size_t(h - 1 - i) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return bitmap;
}

}  // namespace skinner::additions
