/*
 * Decodes BMP pixel data, already described by a parsed BmpLayout, into 0xAARRGGBB pixels of an
 * image sized for it. For uncompressed rows, unpack_bmp_rows chooses between palette lookup,
 * direct blue-green-red bytes and per-channel bit masks. For RLE4 and RLE8, unpack_bmp_rle walks
 * the command pairs and places pixels through a canvas that drops anything outside the picture.
 * Rows are stored bottom-up unless the layout says top-down, and both paths flip them into the
 * image's top-down order.
 */
#include "gfx/picture/bmp_pixels.h"

#include <algorithm>
#include <bit>

namespace ce::gfx {
namespace {

// One channel of a masked 16 or 32-bit pixel, widened or narrowed to 8 bits.
class Channel {
public:
    // The shift is the position of the mask's lowest set bit, and the width is its bit count. For
    // widths up to 8, a table maps each value to 0..255, rounded to nearest. For example, a 5-bit
    // value of 16 gives (16 * 255 + 15) / 31 = 132.
    explicit Channel(std::uint32_t mask)
        : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), bits_(std::popcount(mask)) {
        if (bits_ > 0 && bits_ <= 8) {
            const std::uint32_t top = (1u << bits_) - 1;
            for (std::uint32_t v = 0; v <= top; ++v) scale_[v] = std::uint8_t((v * 255 + top / 2) / top);
        }
    }
    bool present() const { return bits_ > 0; }
    std::uint8_t operator()(std::uint32_t v) const {
        const std::uint32_t x = (v & mask_) >> shift_;
        // Channels wider than 8 bits keep their top 8 bits. A zero mask always reads as 0.
        return bits_ > 8 ? std::uint8_t(x >> (bits_ - 8)) : scale_[x];
    }

private:
    std::uint32_t mask_;
    int shift_;
    int bits_;
    std::array<std::uint8_t, 256> scale_{};
};

void unpack_indexed(const std::uint8_t* src, const BmpLayout& l, Pixel* dst) {
    if (l.bpp == 8) {
        for (int x = 0; x < l.width; ++x) dst[x] = l.colors[src[x]];
        return;
    }
    const int bpp = l.bpp;
    const int per_byte = 8 / bpp;
    const unsigned mask = (1u << bpp) - 1;
    for (int x = 0; x < l.width; ++x) {
        // Pixels are packed from the high bits down. At 4 bpp, x = 0 takes the high nibble (shift
        // 4) and x = 1 the low one. At 1 bpp, x = 0 shifts by 7.
        const int shift = 8 - bpp * (x % per_byte + 1);
        dst[x] = l.colors[(src[x / per_byte] >> shift) & mask];
    }
}

void unpack_masked(const std::uint8_t* src, const BmpLayout& l, const Channel (&c)[4], Pixel* dst) {
    const int step = l.bpp / 8;
    for (int x = 0; x < l.width; ++x, src += step) {
        // Reads little-endian: two bytes for 16-bit pixels, four for 32-bit. A layout without an
        // alpha mask gives opaque pixels.
        std::uint32_t v = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8;
        if (step == 4) v |= std::uint32_t(src[2]) << 16 | std::uint32_t(src[3]) << 24;
        dst[x] = make_pixel(c[0](v), c[1](v), c[2](v), c[3].present() ? c[3](v) : 0xFF);
    }
}

void unpack_bgr(const std::uint8_t* src, int width, int step, Pixel* dst) {
    // The bytes are blue, green, red. With a step of 4 the fourth byte is ignored, and alpha is
    // 0xFF.
    for (int x = 0; x < width; ++x, src += step) dst[x] = make_pixel(src[2], src[1], src[0]);
}

// Places RLE output; everything outside the picture is dropped.
struct RleCanvas {
    Image& out;
    const BmpLayout& l;
    // Positions are 64-bit, so long runs and delta jumps cannot wrap around back into the picture.
    std::uint64_t x = 0;
    std::uint64_t row = 0;  // counted from the bottom

    void put(unsigned index) {
        if (x < std::uint64_t(l.width) && row < std::uint64_t(l.height)) {
            out.at(int(x), int(l.height - 1 - row)) = l.colors[index];
        }
        ++x;
    }
};

}  // namespace

void unpack_bmp_rows(std::span<const std::uint8_t> data, const BmpLayout& l, Image& out) {
    const std::uint64_t stride = bmp_row_bytes(std::uint64_t(l.width), l.bpp);
    // 32-bit data with the standard masks and no alpha takes the byte path, which gives the same
    // pixels as the masked one.
    const bool plain32 = l.bpp == 32 && l.masks[0] == 0xFF0000 && l.masks[1] == 0xFF00 && l.masks[2] == 0xFF &&
                         l.masks[3] == 0;
    const Channel c[4] = {Channel(l.masks[0]), Channel(l.masks[1]), Channel(l.masks[2]), Channel(l.masks[3])};
    for (int r = 0; r < l.height; ++r) {
        // Row r of the file starts r strides in. It lands r rows from the top when top-down, else
        // r rows from the bottom.
        const std::uint8_t* src = data.data() + stride * std::uint64_t(r);
        Pixel* dst = &out.at(0, l.top_down ? r : l.height - 1 - r);
        if (l.bpp <= 8) {
            unpack_indexed(src, l, dst);
        } else if (l.bpp == 24 || plain32) {
            unpack_bgr(src, l.width, l.bpp / 8, dst);
        } else {
            unpack_masked(src, l, c, dst);
        }
    }
}

std::string unpack_bmp_rle(std::span<const std::uint8_t> data, const BmpLayout& l, Image& out) {
    // Pixels the encoding never reaches, skipped by deltas or early line ends, keep palette entry
    // 0.
    std::fill(out.pixels.begin(), out.pixels.end(), l.colors[0]);
    const bool four = l.compression == kBmpRle4;
    RleCanvas canvas{out, l};
    std::size_t p = 0;
    auto byte_pixels = [&](std::uint8_t b, unsigned count) {  // count pixels from one byte
        // An RLE4 run alternates the byte's high and low nibble: count 3 with byte 0x12 gives 1,
        // 2, 1.
        for (unsigned i = 0; i < count; ++i) canvas.put(four ? (i % 2 ? b & 15 : b >> 4) : b);
    };
    while (canvas.row < std::uint64_t(l.height)) {
        // A truncated stream returns a message; an empty string means success.
        if (data.size() - p < 2) return "pixel data truncated";
        const unsigned count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            byte_pixels(std::uint8_t(value), count);
        } else if (value == 0) {  // end of line
            canvas.x = 0;
            ++canvas.row;
        } else if (value == 1) {  // end of picture
            break;
        } else if (value == 2) {  // move right and up
            if (data.size() - p < 2) return "pixel data truncated";
            canvas.x += data[p];
            // A delta moves up because rows count from the bottom. Reaching the height ends the
            // loop.
            canvas.row += data[p + 1];
            p += 2;
        } else {  // `value` pixels stored as they are, padded to 16 bits
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (data.size() - p < bytes) return "pixel data truncated";
            for (unsigned i = 0; i < value; ++i) {
                const std::uint8_t b = data[p + (four ? i / 2 : i)];
                canvas.put(four ? (i % 2 ? b & 15 : b >> 4) : b);
            }
            // Absolute runs are padded to an even byte count: 5 RLE4 pixels take 3 bytes plus one
            // pad byte. The clamp keeps p inside the data, so the next size check cannot wrap
            // around.
            p += bytes + (bytes & 1);
            p = std::min(p, data.size());
        }
    }
    return {};
}

}  // namespace ce::gfx
