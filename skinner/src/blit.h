// The blits pictures are drawn with: a source bitmap, optionally with a mask that
// keeps the destination where it is white, copied, stretched, tiled or (a single
// source pixel) filled over a destination; and the nine-part frame made of them.
#pragma once

#include "ce/gdi.h"
#include "skinner/nine_part.h"

namespace skinner {

struct BlitContext {
    ce::HDC dst = 0;
    ce::HDC image = 0;
    ce::HDC mask = 0;  // 0: no mask, the image is drawn with `rop`
    ce::DWORD rop = ce::SRCCOPY;
};

void masked_bit_blt(const BlitContext& ctx, Point dst, Point size, Point src);
void masked_stretch_blt(const BlitContext& ctx, Point dst, Point dst_size, Point src, Point src_size);
// The source block repeated from the top-left, the last column and row cut.
void tile(const BlitContext& ctx, Point dst, Point dst_size, Point src, Point src_size);
// The destination filled with the source pixel's colour, unless the mask makes it
// transparent.
void one_pixel_fill(const BlitContext& ctx, Point dst, Point dst_size, Point src);

// The frame over the rectangle: borders one to one, middles by the frame's mode.
void draw_nine_part(const BlitContext& ctx, const Frame& frame, Point position, Point size);

}  // namespace skinner
