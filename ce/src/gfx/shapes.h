// Fills, pixels, lines and shapes. Outlines use the context's pen and mix mode,
// insides its brush and mix mode; everything stays inside the context's clip.
#pragma once

#include <span>

#include "gfx/geometry.h"
#include "gfx/raster.h"
#include "gfx/surface.h"

namespace ce::gfx {

// Fills r with the brush, plain copy (the mix mode does not apply).
void fill_rect(Surface& dst, const Rect& r, const Brush& brush, const DrawContext& ctx);

// One pixel, plain copy, when it lies inside the clip.
void set_pixel(Surface& dst, int x, int y, Pixel color, const DrawContext& ctx);

// Lines through the points; like every line, the last point itself is not drawn,
// so consecutive lines meet without overlapping.
void polyline(Surface& dst, std::span<const Point> points, const DrawContext& ctx);
inline void line(Surface& dst, Point from, Point to, const DrawContext& ctx) {
    const Point points[] = {from, to};
    polyline(dst, points, ctx);
}

// The rectangle r: an outline as wide as the pen drawn inside r, the rest filled
// with the brush. Without a pen the filled part is r less its last column and row.
void rectangle(Surface& dst, const Rect& r, const DrawContext& ctx);

// The ellipse inscribed in r, outlined and filled like rectangle().
void ellipse(Surface& dst, const Rect& r, const DrawContext& ctx);

}  // namespace ce::gfx
