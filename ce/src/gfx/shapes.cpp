/*
 * Shapes become horizontal runs per row, handed to a SpanPainter built from the mix mode's ternary
 * code and either a solid pen brush or the context brush. Lines step along their major axis within
 * the drawable area; a wide pen stamps discs whose runs a SpanSet merges per row so each pixel is
 * painted once. Rectangles and ellipses paint an outline band with the pen and the inside with the
 * brush, in disjoint pieces.
 */
#include "gfx/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "gfx/paint.h"

namespace ce::gfx {

namespace {

struct Run {
    int x0 = 0;
    int x1 = 0;  // exclusive
    bool empty() const { return x1 <= x0; }
};

Rect normalized(const Rect& r) {
    return bounded(Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                        std::max(r.top, r.bottom)});
}

// Row y of the ellipse inscribed in box: the pixels whose centres lie inside, and
// at least the middle pixel on every row of the box.
Run ellipse_row(const Rect& box, int y) {
    // Both radii are positive past this check. For box {0,0,4,4}, cx = cy = rx = ry = 2; at y = 0,
    // t = -0.75 and dx is about 1.32, giving [1,3); at y = 1, dx is about 1.94, giving [0,4).
    if (y < box.top || y >= box.bottom || box.right <= box.left) return {};
    double rx = (double(box.right) - box.left) / 2, ry = (double(box.bottom) - box.top) / 2;
    double cx = box.left + rx, cy = box.top + ry;
    double t = (y + 0.5 - cy) / ry;
    double dx = rx * std::sqrt(std::max(0.0, 1 - t * t));
    Run run{int(std::ceil(cx - dx - 0.5)), int(std::floor(cx + dx - 0.5)) + 1};
    // A row too thin to hold a pixel centre still gets the pixel under cx, so the shape has no
    // gaps.
    if (run.empty()) {
        run.x0 = int(std::floor(cx - 0.5));
        run.x1 = run.x0 + 1;
    }
    return run;
}

// The area a drawing can change: the surface within the clip's bounds.
Rect drawable(const Surface& dst, const DrawContext& ctx) {
    return ctx.clip ? intersect(dst.bounds(), ctx.clip->bounds()) : dst.bounds();
}

// Row spans gathered from overlapping pieces (a wide pen), painted once each.
class SpanSet {
public:
    void add(int y, Run run) {
        if (!run.empty()) rows_[y].push_back(run);
    }
    void paint(SpanPainter& painter) {
        for (auto& [y, runs] : rows_) {
            std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.x0 < b.x0; });
            // front() is safe because add stores only non-empty runs. Overlapping or touching runs
            // merge: [0,4), [3,6), [6,8) paint as [0,8).
            Run current = runs.front();
            for (const Run& r : runs) {
                if (r.x0 <= current.x1) {
                    current.x1 = std::max(current.x1, r.x1);
                } else {
                    painter.span(y, current.x0, current.x1);
                    current = r;
                }
            }
            painter.span(y, current.x0, current.x1);
        }
    }

private:
    std::map<int, std::vector<Run>> rows_;
};

// Widths of 0 or below draw one pixel wide.
int pen_width(const Pen& pen, const Surface& dst) {
    // Wider than the surface's diagonal changes nothing but the cost.
    return std::clamp(pen.width, 1, 2 * (dst.width() + dst.height()) + 2);
}

// The pixels of the line from a to b without b, restricted to those that can reach
// `area`: step i along the major axis, the minor coordinate rounded half up.
template <class Plot>
void rasterize(Point a, Point b, const Rect& area, int margin, Plot plot) {
    std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
    bool x_major = std::llabs(dx) >= std::llabs(dy);
    std::int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    std::int64_t steps = std::llabs(major);
    if (steps == 0) return;
    int step = major > 0 ? 1 : -1, minor_step = minor > 0 ? 1 : -1;
    std::int64_t start = x_major ? a.x : a.y;
    // The major range is the area widened by margin, so a wide pen's disc centred just outside can
    // still reach it; first and last turn it into step indices, clamped to [0, steps).
    std::int64_t lo = (x_major ? area.left : area.top) - margin, hi = (x_major ? area.right : area.bottom) + margin;
    // Steps whose major coordinate start + step * i lies in [lo, hi).
    std::int64_t first = step > 0 ? lo - start : start - hi + 1, last = step > 0 ? hi - start : start - lo + 1;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, steps);
    for (std::int64_t i = first; i < last; ++i) {
        std::int64_t m = start + step * i;
        // The minor offset is i * |minor| / steps rounded half up: from (0,0) to (4,1) this plots
        // (0,0), (1,0), (2,1), (3,1), leaving b to the next segment so joints are drawn once.
        std::int64_t n = (x_major ? a.y : a.x) + minor_step * ((2 * i * std::llabs(minor) + steps) / (2 * steps));
        if (x_major)
            plot(int(m), int(n));
        else
            plot(int(n), int(m));
    }
}

}  // namespace

void fill_rect(Surface& dst, const Rect& r, const Brush& brush, const DrawContext& ctx) {
    // PATCOPY makes the brush replace the destination whatever ctx.rop2 is.
    paint_rect(dst, r, rop_code(PATCOPY), brush, ctx);
}

void set_pixel(Surface& dst, int x, int y, Pixel color, const DrawContext& ctx) {
    // Writes color as is, ignoring the mix mode.
    if (dst.bounds().contains(x, y) && (!ctx.clip || ctx.clip->contains(x, y))) dst.set(x, y, color);
}

void polyline(Surface& dst, std::span<const Point> points, const DrawContext& ctx) {
    if (ctx.pen.style == Pen::Style::null || points.size() < 2 || dst.empty()) return;
    SpanPainter painter(dst, rop2_code(ctx.rop2), Brush::solid(ctx.pen.color), ctx);
    Rect area = drawable(dst, ctx);
    int width = pen_width(ctx.pen, dst);
    if (width == 1) {
        // Runs of pixels on one row become one span.
        Run run;
        int run_y = 0;
        auto plot = [&](int x, int y) {
            // Grows the run when the pixel is on its row and adjacent to either end, so leftward
            // lines merge too; otherwise the run is flushed and restarted.
            if (!run.empty() && y == run_y && (x == run.x1 || x == run.x0 - 1)) {
                run.x0 = std::min(run.x0, x);
                run.x1 = std::max(run.x1, x + 1);
                return;
            }
            if (!run.empty()) painter.span(run_y, run.x0, run.x1);
            run = {x, x + 1};
            run_y = y;
        };
        for (std::size_t i = 1; i < points.size(); ++i)
            rasterize(bounded(points[i - 1]), bounded(points[i]), area, 0, plot);
        if (!run.empty()) painter.span(run_y, run.x0, run.x1);
        return;
    }
    // A wide pen is a round brush dragged along the line.
    SpanSet spans;
    int half = width / 2;
    auto stamp = [&](int x, int y) {
        // For width 4, half is 2 and the disc covers columns x-2 to x+1; rows outside the drawable
        // area are never gathered.
        Rect disc{x - half, y - half, x - half + width, y - half + width};
        for (int row = std::max(disc.top, area.top); row < std::min(disc.bottom, area.bottom); ++row)
            spans.add(row, ellipse_row(disc, row));
    };
    for (std::size_t i = 1; i < points.size(); ++i)
        rasterize(bounded(points[i - 1]), bounded(points[i]), area, width, stamp);
    spans.paint(painter);
}

void rectangle(Surface& dst, const Rect& box, const DrawContext& ctx) {
    Rect r = normalized(box);
    std::uint8_t code = rop2_code(ctx.rop2);
    if (ctx.pen.style == Pen::Style::null) {
        // Without a pen the box loses its right column and bottom row and is all brush.
        paint_rect(dst, {r.left, r.top, r.right - 1, r.bottom - 1}, code, ctx.brush, ctx);
        return;
    }
    int w = pen_width(ctx.pen, dst);
    Rect inner{r.left + w, r.top + w, r.right - w, r.bottom - w};
    SpanPainter pen(dst, code, Brush::solid(ctx.pen.color), ctx);
    // The pen pieces stay disjoint when the inner box collapses: for r = {0,0,10,3} and width 2,
    // top_end and bottom_start are both 2, so the top band gets rows 0-1, the bottom band row 2,
    // and the sides none.
    int top_end = std::min(inner.top, r.bottom), bottom_start = std::max(inner.bottom, top_end);
    pen.rect({r.left, r.top, r.right, top_end});
    pen.rect({r.left, bottom_start, r.right, r.bottom});
    pen.rect({r.left, top_end, std::min(inner.left, r.right), bottom_start});
    pen.rect({std::max(inner.right, inner.left), top_end, r.right, bottom_start});
    if (!inner.empty()) paint_rect(dst, inner, code, ctx.brush, ctx);
}

void ellipse(Surface& dst, const Rect& box, const DrawContext& ctx) {
    Rect r = normalized(box);
    std::uint8_t code = rop2_code(ctx.rop2);
    bool outlined = ctx.pen.style != Pen::Style::null;
    if (!outlined) {
        r.right -= 1;
        r.bottom -= 1;
    }
    int w = outlined ? pen_width(ctx.pen, dst) : 0;
    Rect inner{r.left + w, r.top + w, r.right - w, r.bottom - w};
    // An inverted inner box becomes empty, whose rows ellipse_row returns empty.
    if (inner.empty()) inner = {};
    SpanPainter pen(dst, code, Brush::solid(ctx.pen.color), ctx);
    SpanPainter fill(dst, code, ctx.brush, ctx);
    Rect area = drawable(dst, ctx);
    for (int y = std::max(r.top, area.top); y < std::min(r.bottom, area.bottom); ++y) {
        Run outer = ellipse_row(r, y);
        Run in = ellipse_row(inner, y);
        if (outer.empty()) continue;
        // Without a pen w is 0 and inner equals r, so every non-empty row goes to the fill below.
        if (in.empty()) {
            if (outlined) pen.span(y, outer.x0, outer.x1);
            continue;
        }
        // Clamping keeps the fill inside the outline and the two pen pieces from having negative
        // width.
        in.x0 = std::max(in.x0, outer.x0);
        in.x1 = std::min(in.x1, outer.x1);
        if (outlined) {
            pen.span(y, outer.x0, in.x0);
            pen.span(y, in.x1, outer.x1);
        }
        fill.span(y, in.x0, in.x1);
    }
}

}  // namespace ce::gfx
