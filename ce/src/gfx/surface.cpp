/*
 * Converts between 32-bit 0x00RRGGBB pixels and the packed rows of each Surface format. read() and
 * write() pick a path by format: argb32 is a plain copy, rgb24 reorders bytes, the 16-bit formats
 * pack 5- and 6-bit channels, and the formats of 8 bits or fewer go through colour-table indexes
 * via raw_index/store_index. get, set, index_at and set_index check bounds and a non-null bits
 * pointer before touching memory; read and write rely on the caller for that. nearest_index,
 * quantize and read share palette_entry, which gives black and white to a 1-bit surface without a
 * table.
 */
#include "gfx/surface.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace ce::gfx {

namespace {

// Clears the top (alpha) byte; it is also the white a table-less 1-bit surface reads as.
constexpr Pixel kRgb = 0x00FFFFFF;

std::uint16_t load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void store16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

// 5- and 6-bit channels widen by repeating their top bits, so black and white
// (and every stored value) read back as themselves.
Pixel from565(std::uint16_t v) {
    // Worked values: r = 31 gives (31 << 3) | (31 >> 2) = 248 | 7 = 255, and g = 63 gives 252 | 3
    // = 255, so full channels read back as 0xFF.
    unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return make_pixel(std::uint8_t((r << 3) | (r >> 2)), std::uint8_t((g << 2) | (g >> 4)),
                      std::uint8_t((b << 3) | (b >> 2)), 0);
}
Pixel from555(std::uint16_t v) {
    unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return make_pixel(std::uint8_t((r << 3) | (r >> 2)), std::uint8_t((g << 3) | (g >> 2)),
                      std::uint8_t((b << 3) | (b >> 2)), 0);
}
// Packing keeps only the top bits of each channel, so red 0x07 stores as 0; quantize() runs this
// round trip to report what a stored pixel reads back as.
std::uint16_t to565(Pixel p) { return std::uint16_t(((red(p) >> 3) << 11) | ((green(p) >> 2) << 5) | (blue(p) >> 3)); }
std::uint16_t to555(Pixel p) { return std::uint16_t(((red(p) >> 3) << 10) | ((green(p) >> 3) << 5) | (blue(p) >> 3)); }

// 1-bit rows hold eight pixels per byte, leftmost in the high bit: x = 10 is byte 1, shift 7 - 2 =
// 5. 4-bit rows hold two, the even column in the high nibble.
unsigned raw_index(const std::uint8_t* row, Format format, int x) {
    switch (format) {
        case Format::mono1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case Format::index4:
            return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        default:
            return row[x];
    }
}
// Read-modify-write of the shared byte, so the other pixels packed into it keep their values.
void store_index(std::uint8_t* row, Format format, int x, unsigned index) {
    switch (format) {
        case Format::mono1: {
            std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
            row[x >> 3] = (index & 1) ? std::uint8_t(row[x >> 3] | bit) : std::uint8_t(row[x >> 3] & ~bit);
            break;
        }
        case Format::index4: {
            int shift = (x & 1) ? 0 : 4;
            row[x >> 1] = std::uint8_t((row[x >> 1] & ~(15 << shift)) | ((index & 15) << shift));
            break;
        }
        default:
            row[x] = std::uint8_t(index);
    }
}

}  // namespace

int bits_per_pixel(Format format) {
    switch (format) {
        case Format::mono1:
            return 1;
        case Format::index4:
            return 4;
        case Format::index8:
            return 8;
        case Format::rgb555:
        case Format::rgb565:
            return 16;
        case Format::rgb24:
            return 24;
        case Format::argb32:
            return 32;
    }
    // Reached only for a value outside the enum's listed cases.
    return 32;
}

std::size_t row_bytes(Format format, int width) {
    if (width <= 0) return 0;
    // Rounds the row up to whole 32-bit words: rgb24 width 3 is 72 bits, (72 + 31) / 32 * 4 = 12
    // bytes; mono1 width 33 gives (33 + 31) / 32 * 4 = 8 bytes.
    return (std::size_t(width) * std::size_t(bits_per_pixel(format)) + 31) / 32 * 4;
}

// Negative sizes become 0, and row_bytes gives 0 for them, so such a view is empty().
Surface::Surface(void* bits, int width, int height, Format format, bool top_down, std::vector<Pixel> palette)
    : bits_(static_cast<std::uint8_t*>(bits)),
      width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      format_(format),
      top_down_(top_down),
      stride_(row_bytes(format, width)) {
    set_palette(std::move(palette));
}

void Surface::set_palette(std::vector<Pixel> palette) {
    palette_ = std::move(palette);
    // Entries are stored without their top byte, so read() of an indexed surface always gives 0
    // alpha.
    for (Pixel& p : palette_) p &= kRgb;
}

Pixel Surface::palette_entry(unsigned index) const {
    // Without a table a 1-bit surface maps 0 to black and any other index to white; otherwise an
    // index past the table reads as 0.
    if (palette_.empty() && format_ == Format::mono1) return index ? kRgb : 0;
    return index < palette_.size() ? palette_[index] : 0;
}

Pixel Surface::get(int x, int y) const {
    // Outside the surface or without memory this gives 0, the same value as black.
    if (!bounds().contains(x, y) || !bits_) return 0;
    Pixel p;
    read(x, y, 1, &p);
    return p;
}

void Surface::set(int x, int y, Pixel p) {
    if (bounds().contains(x, y) && bits_) write(x, y, 1, &p);
}

void Surface::read(int x, int y, int n, Pixel* out) const {
    const std::uint8_t* r = row(y);
    switch (format_) {
        case Format::argb32:
            // Only this path keeps the top byte; the others build pixels with 0 alpha.
            std::memcpy(out, r + std::size_t(x) * 4, std::size_t(n) * 4);
            break;
        case Format::rgb24:
            for (int i = 0; i < n; ++i) {
                const std::uint8_t* p = r + std::size_t(x + i) * 3;
                // rgb24 memory holds blue, green, red in that order, the reverse of the pixel's
                // channel order.
                out[i] = make_pixel(p[2], p[1], p[0], 0);
            }
            break;
        case Format::rgb565:
            for (int i = 0; i < n; ++i) out[i] = from565(load16(r + std::size_t(x + i) * 2));
            break;
        case Format::rgb555:
            for (int i = 0; i < n; ++i) out[i] = from555(load16(r + std::size_t(x + i) * 2));
            break;
        default:
            for (int i = 0; i < n; ++i) out[i] = palette_entry(raw_index(r, format_, x + i));
    }
}

void Surface::write(int x, int y, int n, const Pixel* in) {
    std::uint8_t* r = row(y);
    switch (format_) {
        case Format::argb32:
            std::memcpy(r + std::size_t(x) * 4, in, std::size_t(n) * 4);
            break;
        case Format::rgb24:
            for (int i = 0; i < n; ++i) {
                std::uint8_t* p = r + std::size_t(x + i) * 3;
                p[0] = blue(in[i]);
                p[1] = green(in[i]);
                p[2] = red(in[i]);
            }
            break;
        case Format::rgb565:
            for (int i = 0; i < n; ++i) store16(r + std::size_t(x + i) * 2, to565(in[i]));
            break;
        case Format::rgb555:
            for (int i = 0; i < n; ++i) store16(r + std::size_t(x + i) * 2, to555(in[i]));
            break;
        default: {
            // Runs of one colour are common (fills, text backgrounds): look each up once.
            Pixel last = in[0] ^ 1;
            // last starts as in[0] with its lowest bit flipped, so it differs from the first pixel
            // and the first iteration looks the index up before any store.
            unsigned index = 0;
            for (int i = 0; i < n; ++i) {
                if (in[i] != last) {
                    last = in[i];
                    index = nearest_index(last);
                }
                store_index(r, format_, x + i, index);
            }
        }
    }
}

unsigned Surface::index_at(int x, int y) const {
    if (!is_indexed(format_) || !bounds().contains(x, y) || !bits_) return 0;
    return raw_index(row(y), format_, x);
}

void Surface::set_index(int x, int y, unsigned index) {
    if (is_indexed(format_) && bounds().contains(x, y) && bits_) store_index(row(y), format_, x, index);
}

unsigned Surface::nearest_index(Pixel p) const {
    // Candidates are every index the format can hold, cut down to the table's length when there is
    // one: index8 with a 4-entry table tries 0..3. A 1-bit surface with no table tries black and
    // white.
    unsigned count = 1u << bits_per_pixel(format_);
    if (!palette_.empty()) count = std::min<unsigned>(count, unsigned(palette_.size()));
    unsigned best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (unsigned i = 0; i < count; ++i) {
        Pixel c = palette_entry(i);
        int dr = red(c) - red(p), dg = green(c) - green(p), db = blue(c) - blue(p);
        // Squared RGB distance, at most 3 * 255 * 255 = 195075, which fits an int. The strict <
        // keeps the lowest index on ties, and an exact match ends the search.
        int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}

// A stored pixel reads back as itself only in argb32; rgb24 loses alpha, the 16-bit formats lose
// low bits, and indexed formats give the nearest table colour.
Pixel Surface::quantize(Pixel p) const {
    switch (format_) {
        case Format::argb32:
            return p;
        case Format::rgb24:
            return p & kRgb;
        case Format::rgb565:
            return from565(to565(p));
        case Format::rgb555:
            return from555(to555(p));
        default:
            return palette_entry(nearest_index(p));
    }
}

bool Surface::overlaps(const Surface& other) const {
    if (empty() || other.empty()) return false;
    // Treats each view as the half-open byte range [bits, bits + stride * height); bits is the
    // first row in memory for either orientation, so the range covers every row.
    auto a = reinterpret_cast<std::uintptr_t>(bits_);
    auto b = reinterpret_cast<std::uintptr_t>(other.bits_);
    std::size_t a_size = stride_ * std::size_t(height_), b_size = other.stride_ * std::size_t(other.height_);
    return a < b + b_size && b < a + a_size;
}

}  // namespace ce::gfx
