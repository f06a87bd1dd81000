/*
 * Draws a source bitmap onto a device context, copied, stretched, tiled or filled from one pixel,
 * and builds a nine-part frame from these. With a mask, each draw takes two passes: the mask is
 * ANDed in, then the image is ORed over it. Without one, the image is drawn with ctx.rop.
 * draw_nine_part splits the frame with nine_parts and picks a draw for each piece.
 */
#include "blit.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace skinner {

namespace {

// A size with either side below 1 draws nothing.
bool empty(Point size) { return size.x < 1 || size.y < 1; }

}  // namespace

void masked_bit_blt(const BlitContext& ctx, Point dst, Point size, Point src) {
    if (ctx.mask) {
        ce::bit_blt(ctx.dst, dst.x, dst.y, size.x, size.y, ctx.mask, src.x, src.y, ce::SRCAND);
        ce::bit_blt(ctx.dst, dst.x, dst.y, size.x, size.y, ctx.image, src.x, src.y, ce::SRCPAINT);
    } else {
        ce::bit_blt(ctx.dst, dst.x, dst.y, size.x, size.y, ctx.image, src.x, src.y, ctx.rop);
    }
}

void masked_stretch_blt(const BlitContext& ctx, Point dst, Point dst_size, Point src, Point src_size) {
    if (empty(dst_size) || empty(src_size)) return;
    const auto blt = [&](ce::HDC from, ce::DWORD rop) {
        ce::stretch_blt(ctx.dst, dst.x, dst.y, dst_size.x, dst_size.y, from, src.x, src.y, src_size.x, src_size.y, rop);
    };
    if (ctx.mask) {
        blt(ctx.mask, ce::SRCAND);
        blt(ctx.image, ce::SRCPAINT);
    } else {
        blt(ctx.image, ctx.rop);
    }
}

namespace {

// The offsets from the destination's start of the first and past the last tile that
// meet [from, to), on one axis.
std::pair<int, int> tiles_within(int start, int length, int step, int from, int to) {
    // first rounds the clip's start down to a whole tile, counted from start, so the grid stays
    // anchored at the destination. With start 10, step 16 and from 50: (50 - 10) / 16 * 16 = 32,
    // so the first tile drawn begins at 42. The 64-bit sums keep extreme clip values from
    // overflowing, and both ends are clamped into [0, length].
    const auto first = std::clamp<std::int64_t>((std::int64_t(from) - start) / step * step, 0, length);
    const auto last = std::clamp<std::int64_t>(std::int64_t(to) - start, 0, length);
    return {int(first), int(last)};
}

}  // namespace

void tile(const BlitContext& ctx, Point dst, Point dst_size, Point src, Point src_size) {
    if (empty(dst_size) || empty(src_size)) return;
    // A skin may tile a tiny block over a huge control: only the tiles within the clip
    // are drawn.
    ce::RECT clip{};
    // If the clip box can't be read, nothing is drawn.
    if (ce::get_clip_box(ctx.dst, &clip) == ce::RGN_ERROR) return;
    const auto [x0, x1] = tiles_within(dst.x, dst_size.x, src_size.x, clip.left, clip.right);
    const auto [y0, y1] = tiles_within(dst.y, dst_size.y, src_size.y, clip.top, clip.bottom);
    // The last column and row are cut: for a width of 40 and tiles 16 wide, x runs 0, 16, 32, and
    // the last tile is drawn 8 wide.
    for (int y = y0; y < y1; y += src_size.y)
        for (int x = x0; x < x1; x += src_size.x)
            masked_bit_blt(ctx, {dst.x + x, dst.y + y},
                           {std::min(src_size.x, dst_size.x - x), std::min(src_size.y, dst_size.y - y)}, src);
}

void one_pixel_fill(const BlitContext& ctx, Point dst, Point dst_size, Point src) {
    if (empty(dst_size)) return;
    // A nonzero mask pixel leaves the destination as it was; otherwise the image pixel's colour
    // fills the rectangle through a brush that is made and deleted here.
    if (ctx.mask && ce::get_pixel(ctx.mask, src.x, src.y) != 0) return;
    const ce::HBRUSH brush = ce::create_solid_brush(ce::get_pixel(ctx.image, src.x, src.y));
    const ce::RECT rect{dst.x, dst.y, dst.x + dst_size.x, dst.y + dst_size.y};
    ce::fill_rect(ctx.dst, &rect, brush);
    ce::delete_object(brush);
}

void draw_nine_part(const BlitContext& ctx, const Frame& frame, Point position, Point size) {
    if (empty(size)) return;
    for (const Piece& p : nine_parts(frame, position, size)) {
        // Pieces with an empty side are skipped. Fixed pieces are copied one to one, then
        // one-pixel sources are filled, and the rest are stretched or tiled by frame.stretch.
        if (empty(p.dst_size) || empty(p.src_size)) continue;
        if (p.fixed())
            masked_bit_blt(ctx, p.dst, p.dst_size, p.src);
        else if (p.one_pixel())
            one_pixel_fill(ctx, p.dst, p.dst_size, p.src);
        else if (frame.stretch)
            masked_stretch_blt(ctx, p.dst, p.dst_size, p.src, p.src_size);
        else
            tile(ctx, p.dst, p.dst_size, p.src, p.src_size);
    }
}

}  // namespace skinner
