// Block transfers between surfaces under a ternary raster operation.
//
// The destination rectangle is clipped to the destination surface and the context's
// clip region; columns and rows whose source pixel lies outside the source surface
// are left alone. Source and destination may share memory (scrolling).
//
// Format conversions follow the platform's rules:
// - A 1-bit source without a colour table (a device-dependent monochrome bitmap)
//   drawn onto colour takes the destination context's colours: 0 bits become the
//   text colour, 1 bits the background colour. A 1-bit source with a colour table
//   (a DIB) reads through its table like any other indexed source.
// - A colour source drawn onto a 1-bit surface becomes 1 where its pixel equals the
//   source context's background colour (ctx.source_bk_color) and 0 elsewhere.
// - On a 1-bit destination the operation works on the stored bits; the brush takes
//   the colour-table index nearest to its colour.
#pragma once

#include "gfx/geometry.h"
#include "gfx/raster.h"
#include "gfx/surface.h"

namespace ce::gfx {

// Draws the rectangle `rect` of dst from src at `src_origin` (the pixel that lands on
// rect's top-left). src may be null when the operation does not read a source.
// Returns false only when the operation needs a source and none is given.
bool bit_blt(Surface& dst, const Rect& rect, const Surface* src, Point src_origin, Rop rop, const DrawContext& ctx);

// An operation without a source: brush and destination only.
inline bool pat_blt(Surface& dst, const Rect& rect, Rop rop, const DrawContext& ctx) {
    return bit_blt(dst, rect, nullptr, {}, rop, ctx);
}

// Scales the source box (sx, sy, sw, sh) onto the destination box (x, y, w, h) by
// nearest neighbour. A box with a negative width or height covers the same pixels as
// its positive twin starting at x + w (y + h); when the signs of the destination and
// source sizes differ on an axis, the picture is mirrored on it.
bool stretch_blt(Surface& dst, int x, int y, int w, int h, const Surface* src, int sx, int sy, int sw, int sh, Rop rop,
                 const DrawContext& ctx);

}  // namespace ce::gfx
