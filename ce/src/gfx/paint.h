// The row machinery shared by blits, fills, shapes and text: raster operations on
// rows of pixels, brush rows, and filling a rectangle under a raster operation.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/raster.h"
#include "gfx/surface.h"

namespace ce::gfx {

// d[i] = f(p[i], s[i], d[i]) for the truth table `code`, bitwise on whole pixels.
// s and p may be null when the code does not read them.
void apply_rop(std::uint8_t code, Pixel* d, const Pixel* s, const Pixel* p, int n);

// On a monochrome surface operations work on the stored bits, each widened to a
// pixel of all zeros or all ones; every other surface works on colours.
inline bool bit_domain(const Surface& s) { return s.format() == Format::mono1; }
inline Pixel widen_bit(unsigned bit) { return bit ? 0xFFFFFFFFu : 0u; }

// A brush as the operand of raster operations on `dst`.
class BrushRows {
public:
    BrushRows(const Surface& dst, const Brush& brush, Point origin);
    // n pattern pixels of row y from column x; stays valid until the next call.
    const Pixel* row(int x, int y, int n);
    bool solid() const { return solid_only_; }
    Pixel solid_value() const { return solid_; }

private:
    const Surface& dst_;
    Brush brush_;
    Point origin_;
    Pixel solid_ = 0;
    bool solid_only_ = true;
    int filled_ = 0;  // leading pixels of row_ holding solid_
    std::vector<Pixel> row_;
};

// Row y of dst as operands (read into `buffer` unless the surface is 32-bit; only
// sized, not read, when the operation ignores the destination).
Pixel* load_dest(Surface& dst, int x, int y, int n, std::vector<Pixel>& buffer, bool read = true);
// Stores what load_dest gave back into the surface (nothing to do for 32-bit).
void store_dest(Surface& dst, int x, int y, int n, const Pixel* row);

// Fills rectangles and row spans inside the context's clip with a brush under a
// ternary code (one without a source).
class SpanPainter {
public:
    SpanPainter(Surface& dst, std::uint8_t code, const Brush& brush, const DrawContext& ctx);
    void rect(const Rect& r);
    void span(int y, int x0, int x1) { rect({x0, y, x1, y + 1}); }

private:
    Surface& dst_;
    std::uint8_t code_;
    const DrawContext& ctx_;
    BrushRows pattern_;
    bool skip_;  // a null brush draws nothing
    std::vector<Pixel> buffer_;
};

inline void paint_rect(Surface& dst, const Rect& rect, std::uint8_t code, const Brush& brush, const DrawContext& ctx) {
    SpanPainter(dst, code, brush, ctx).rect(rect);
}

// Calls f(rect) for each part of r inside the surface and the context's clip.
template <class F>
void for_each_clipped(const Surface& dst, const Rect& r, const DrawContext& ctx, F&& f) {
    Rect visible = intersect(r, dst.bounds());
    if (visible.empty()) return;
    if (!ctx.clip) {
        f(visible);
        return;
    }
    if (intersect(visible, ctx.clip->bounds()).empty()) return;
    for (const Rect& c : ctx.clip->rects()) {
        if (c.top >= visible.bottom) break;
        Rect part = intersect(visible, c);
        if (!part.empty()) f(part);
    }
}

}  // namespace ce::gfx
