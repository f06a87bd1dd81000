/*
 * Gives a DibBuffer's bitmap a memory device context and wraps it in a canvas, so canvas drawing
 * lands in the buffer's pixels; the destructor detaches the canvas, puts back the DC's old object
 * and deletes the DC. draw_rotated copies the part of a canvas around the pivot into a temporary
 * buffer, rotates the source into that copy with rotate_blit, and blits the copy back.
 */
#include "dib_canvas.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "ce/system.h"
#include "skinner/rotate_blit.h"

namespace skinner::additions {

namespace {

// A buffer without a bitmap gets no DC, and its canvas then wraps a null DC.
ce::HDC memory_dc(const DibBuffer& buffer) {
    if (!buffer.bitmap()) return 0;
    const ce::HDC screen = ce::get_dc(0);
    const ce::HDC dc = ce::create_compatible_dc(screen);
    ce::release_dc(0, screen);
    return dc;
}

}  // namespace

DibCanvas::DibCanvas(const DibBuffer& buffer)
    : dc_(memory_dc(buffer)),
      replaced_(dc_ ? ce::select_object(dc_, buffer.bitmap()) : 0),
      canvas_(std::make_unique<CanvasImpl>(dc_, Point{0, 0}, Point{buffer.width(), buffer.height()})) {}

DibCanvas::~DibCanvas() {
    // The canvas lets go of its implementation before the DC it draws through is deleted.
    canvas_.set_impl(nullptr);
    if (!dc_) return;
    // The old object goes back in first, so the buffer's bitmap is released from the DC before the
    // DC is deleted.
    ce::select_object(dc_, replaced_);
    ce::delete_dc(dc_);
}

void draw_rotated(Canvas& canvas, Point clip_origin, Point clip_size, Point pivot, const DibBuffer& source,
                  Point source_origin, Point source_size, Point source_pivot, double angle, bool wrap, bool blend) {
    if (!source.width() || !source.height()) return;
    // In 64 bits: the square about a huge source reaches past what an int holds; cut to
    // the clip, it fits again.
    const std::int64_t f = 3 * std::int64_t(std::max(source_size.x, source_size.y)) / 2;
    // For example, a 100 x 40 source gives f = 150; a pivot at x 500 with a clip from 0 of width
    // 800 gives a copy from 350 to 650.
    const auto low = [f](int centre, int clip) { return int(std::max(centre - f, std::int64_t(clip))); };
    const auto high = [f](int centre, int clip, int length) {
        return int(std::min(centre + f, std::int64_t(clip) + length));
    };
    const Point from{low(pivot.x, clip_origin.x), low(pivot.y, clip_origin.y)};
    const Point to{high(pivot.x, clip_origin.x, clip_size.x), high(pivot.y, clip_origin.y, clip_size.y)};
    // A pivot too far outside the clip leaves nothing to draw.
    if (to.x <= from.x || to.y <= from.y) return;
    DibBuffer back(canvas, from, {to.x - from.x, to.y - from.y});
    // The copy of the canvas could not be made.
    if (!back.width()) return;
    // The pivot is moved into the copy's coordinates.
    rotate_blit(back.view(), source.view(), {pivot.x - from.x, pivot.y - from.y}, source_origin,
                {source_origin.x + source_size.x, source_origin.y + source_size.y}, source_pivot, angle, wrap, blend);
    back.blit(canvas, from);
}

}  // namespace skinner::additions
