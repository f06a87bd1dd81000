/*
 * Draws onto a device context through an origin and size; every clip replaces the previous one
 * rather than narrowing it, and every fill makes and deletes its own solid brush.
 */
#include "skinner/canvas.h"

namespace skinner {

CanvasImpl::CanvasImpl(ce::HDC dc, Point origin, Point size) : dc_(dc), origin_(origin), size_(size) { reset_clip(); }

void CanvasImpl::set_clip(Point position, Point size) {
    // Selecting no region first clears any earlier clip, so the intersection that follows starts
    // from the whole surface.
    ce::select_clip_rgn(dc_, 0);
    ce::intersect_clip_rect(dc_, position.x, position.y, position.x + size.x, position.y + size.y);
}

void CanvasImpl::fill_rect(Point position, Point size, Color color) {
    const ce::HBRUSH brush = ce::create_solid_brush(ce::RGB(color.r, color.g, color.b));
    const ce::RECT rect{position.x, position.y, position.x + size.x, position.y + size.y};
    ce::fill_rect(dc_, &rect, brush);
    ce::delete_object(brush);
}

}  // namespace skinner
