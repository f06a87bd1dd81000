// Draws a rectangle of a 32-bit buffer turned about a pivot into another, bilinearly
// filtered, optionally blended by the source's alpha: the framework's one rotate
// routine (clock hands, rotated pictures).
#pragma once

#include "skinner/pixel_view.h"
#include "skinner/properties_impl.h"

namespace skinner {

// The source rectangle from `top_left` to `bottom_right` (exclusive), turned by `angle`
// radians (positive: clockwise on the screen) about `source_pivot`, lands with that
// pivot at `destination_pivot`. With `wrap` the source repeats over its largest
// power-of-two block; without it, its edge pixels extend. With `blend` alpha 0 keeps
// the destination and alpha 255 replaces it.
void rotate_blit(const PixelView& destination, const PixelView& source, Point destination_pivot, Point top_left,
                 Point bottom_right, Point source_pivot, double angle, bool wrap, bool blend);

}  // namespace skinner
