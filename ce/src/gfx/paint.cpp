/*
 * Runs ternary raster operations over rows of 32-bit operands and uses them to fill rectangles
 * with a brush. Each row takes three steps: load_dest supplies the destination, BrushRows supplies
 * the pattern, and apply_rop combines them before store_dest writes back. SpanPainter repeats
 * these steps for each clipped part of a rectangle. On 32-bit surfaces the destination row is the
 * surface memory and storing does nothing. Other formats use a scratch buffer, and monochrome
 * surfaces work on bits widened to all-zero or all-one pixels.
 */
#include "gfx/paint.h"

#include <algorithm>
#include <cstring>

namespace ce::gfx {

namespace {

template <class F>
void each(Pixel* d, const Pixel* s, const Pixel* p, int n, F f) {
    for (int i = 0; i < n; ++i) d[i] = f(p[i], s[i], d[i]);
}

// One of the four functions of a single bit, from a 2-bit truth table over it.
inline Pixel unary(unsigned table, Pixel v) {
    // Bit 1 of the table is the result for an operand bit of 1, and bit 0 the result for 0. The
    // operators work bitwise, so each bit of the pixel is decided on its own.
    switch (table & 3) {
        case 0:
            return 0;
        case 1:
            return ~v;
        case 2:
            return v;
        default:
            return ~0u;
    }
}

// Any truth table, by expanding it on the pattern, then the source bit.
Pixel generic(std::uint8_t code, Pixel p, Pixel s, Pixel d) {
    auto by_source = [&](unsigned nibble) { return (s & unary(nibble >> 2, d)) | (~s & unary(nibble, d)); };
    // The result bit's index is P * 4 + S * 2 + D. For example, code 0xCC with P = 0, S = 1, D = 0
    // reads bit 2, which is 1, so the source bit is copied.
    return (p & by_source(code >> 4)) | (~p & by_source(code & 15));
}

}  // namespace

void apply_rop(std::uint8_t code, Pixel* d, const Pixel* s, const Pixel* p, int n) {
    if (n <= 0) return;
    // Null operands are pointed at d so the loops always read valid memory. A code that really
    // reads an operand must be given it.
    if (!s) s = d;  // the code does not read it
    if (!p) p = d;
    switch (code) {
        case 0x00:
            std::fill_n(d, n, 0u);
            return;
        case 0xFF:
            std::fill_n(d, n, ~0u);
            return;
        case 0xAA:
            return;
        case 0xCC:
            // Uses memmove because the source and destination rows may overlap when a surface is
            // scrolled onto itself.
            if (d != s) std::memmove(d, s, std::size_t(n) * 4);
            return;
        case 0xF0:
            if (d != p) std::memmove(d, p, std::size_t(n) * 4);
            return;
        case 0xEE:
            each(d, s, p, n, [](Pixel, Pixel S, Pixel D) { return S | D; });
            return;
        case 0x88:
            each(d, s, p, n, [](Pixel, Pixel S, Pixel D) { return S & D; });
            return;
        case 0x66:
            each(d, s, p, n, [](Pixel, Pixel S, Pixel D) { return S ^ D; });
            return;
        case 0x44:
            each(d, s, p, n, [](Pixel, Pixel S, Pixel D) { return S & ~D; });
            return;
        case 0x33:
            each(d, s, p, n, [](Pixel, Pixel S, Pixel) { return ~S; });
            return;
        case 0x11:
            each(d, s, p, n, [](Pixel, Pixel S, Pixel D) { return ~(S | D); });
            return;
        case 0xC0:
            each(d, s, p, n, [](Pixel P, Pixel S, Pixel) { return P & S; });
            return;
        case 0xBB:
            each(d, s, p, n, [](Pixel, Pixel S, Pixel D) { return ~S | D; });
            return;
        case 0xFB:
            each(d, s, p, n, [](Pixel P, Pixel S, Pixel D) { return P | ~S | D; });
            return;
        case 0x5A:
            each(d, s, p, n, [](Pixel P, Pixel, Pixel D) { return P ^ D; });
            return;
        case 0x55:
            each(d, s, p, n, [](Pixel, Pixel, Pixel D) { return ~D; });
            return;
        case 0xA0:
            each(d, s, p, n, [](Pixel P, Pixel, Pixel D) { return P & D; });
            return;
        case 0xFA:
            each(d, s, p, n, [](Pixel P, Pixel, Pixel D) { return P | D; });
            return;
        default:
            each(d, s, p, n, [code](Pixel P, Pixel S, Pixel D) { return generic(code, P, S, D); });
    }
}

BrushRows::BrushRows(const Surface& dst, const Brush& brush, Point origin) : dst_(dst), brush_(brush), origin_(origin) {
    const Image* picture = brush.pattern.get();
    // Any style other than pattern, or a missing or empty picture, makes the brush its solid
    // colour.
    solid_only_ = brush.style != Brush::Style::pattern || !picture || picture->width <= 0 || picture->height <= 0;
    solid_ = brush.color & 0x00FFFFFF;
    // On a monochrome destination, the colour becomes the nearest table index, widened to all ones
    // or all zeros.
    if (bit_domain(dst)) solid_ = widen_bit(dst.nearest_index(solid_));
}

const Pixel* BrushRows::row(int x, int y, int n) {
    if (row_.size() < std::size_t(n)) row_.resize(std::size_t(n));
    if (solid()) {
        // The solid row is refilled only for a wider request than before. Narrower calls reuse the
        // filled prefix.
        if (filled_ < n) {
            std::fill_n(row_.begin(), n, solid_);
            filled_ = n;
        }
        return row_.data();
    }
    const Image* picture = brush_.pattern.get();
    // The wrap uses 64-bit arithmetic so negative offsets land in range. For example, x = -3 with
    // origin 0 and width 8 gives ((-3 % 8) + 8) % 8 = 5.
    auto wrap = [](std::int64_t v, int size) { return int(((v % size) + size) % size); };
    int py = wrap(std::int64_t(y) - origin_.y, picture->height);
    int px = wrap(std::int64_t(x) - origin_.x, picture->width);
    const Pixel* source = &picture->pixels[std::size_t(py) * std::size_t(picture->width)];
    bool bits = bit_domain(dst_);
    for (int i = 0; i < n; ++i) {
        Pixel c = source[px];
        row_[std::size_t(i)] = bits ? widen_bit(dst_.nearest_index(c)) : c;
        if (++px == picture->width) px = 0;
    }
    return row_.data();
}

Pixel* load_dest(Surface& dst, int x, int y, int n, std::vector<Pixel>& buffer, bool read) {
    // A 32-bit row is its own operand buffer and is changed in place.
    if (dst.format() == Format::argb32) return dst.row32(y) + x;
    if (buffer.size() < std::size_t(n)) buffer.resize(std::size_t(n));
    if (!read) return buffer.data();
    if (bit_domain(dst)) {
        for (int i = 0; i < n; ++i) buffer[std::size_t(i)] = widen_bit(dst.index_at(x + i, y));
    } else {
        dst.read(x, y, n, buffer.data());
    }
    return buffer.data();
}

void store_dest(Surface& dst, int x, int y, int n, const Pixel* row) {
    if (dst.format() == Format::argb32) return;
    if (bit_domain(dst)) {
        // Only the low bit of each result is stored as the pixel's index.
        for (int i = 0; i < n; ++i) dst.set_index(x + i, y, row[i] & 1);
    } else {
        dst.write(x, y, n, row);
    }
}

SpanPainter::SpanPainter(Surface& dst, std::uint8_t code, const Brush& brush, const DrawContext& ctx)
    : dst_(dst),
      code_(code),
      ctx_(ctx),
      pattern_(dst, brush, ctx.brush_origin),
      skip_(dst.empty() || (rop_uses_pattern(code) && brush.style == Brush::Style::null)) {}

void SpanPainter::rect(const Rect& r) {
    if (skip_) return;
    bool reads_pattern = rop_uses_pattern(code_), reads_dest = rop_uses_dest(code_);
    // For PATCOPY of a solid brush onto 32-bit, each row is filled directly, without loading or
    // storing.
    bool solid_copy = code_ == 0xF0 && pattern_.solid() && dst_.format() == Format::argb32;
    for_each_clipped(dst_, r, ctx_, [&](const Rect& part) {
        int n = part.width();
        for (int y = part.top; y < part.bottom; ++y) {
            if (solid_copy) {
                std::fill_n(dst_.row32(y) + part.left, n, pattern_.solid_value());
                continue;
            }
            Pixel* d = load_dest(dst_, part.left, y, n, buffer_, reads_dest);
            // No source is passed. The pattern row is built only when the code reads it.
            apply_rop(code_, d, nullptr, reads_pattern ? pattern_.row(part.left, y, n) : nullptr, n);
            store_dest(dst_, part.left, y, n, d);
        }
    });
}

}  // namespace ce::gfx
