/*
 * Draws a rectangle of a source pixel view into a destination view, rotated by an angle about a
 * pivot. The rectangle is split into two triangles whose corners carry 16.16 texture coordinates.
 * Each triangle is clipped to the destination in 24.8 fixed point, split further where needed,
 * scaled to 16.16, and filled row by row. Fills use bilinear sampling that wraps or clamps at the
 * texture edges. With blending, each pixel is mixed in by its source alpha; without it, pixels are
 * copied.
 */
#include "skinner/rotate_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace skinner {

namespace {

// x and y in 24.8 while clipping and 16.16 while filling; u and v in 16.16.
struct Vertex {
    std::int32_t x, y, u, v;
    // Outcode bits: 1 left, 2 right, 4 top, 8 bottom of the clip rectangle.
    int out;
};

struct Clip {
    std::int32_t left, top, right, bottom;
    int code(const Vertex& p) const {
        // A point lying exactly on a clip line counts as inside.
        return (p.x < left ? 1 : 0) | (p.x > right ? 2 : 0) | (p.y < top ? 4 : 0) | (p.y > bottom ? 8 : 0);
    }
};

std::int32_t lerp(std::int64_t a, std::int64_t b, std::int64_t t, std::int64_t span) {
    // Truncating integer interpolation. Callers pass one end outside the edge and the other
    // inside, so `span` is never zero.
    return std::int32_t(a + (b - a) * t / span);
}

// The point between `a` and `b` on the clip line of `edge`.
Vertex on_line(const Vertex& a, const Vertex& b, int edge, const Clip& clip) {
    Vertex p = a;
    if (edge <= 2) {
        const std::int32_t x = edge == 1 ? clip.left : clip.right;
        p.x = x;
        p.y = lerp(a.y, b.y, x - std::int64_t(a.x), std::int64_t(b.x) - a.x);
        p.u = lerp(a.u, b.u, x - std::int64_t(a.x), std::int64_t(b.x) - a.x);
        p.v = lerp(a.v, b.v, x - std::int64_t(a.x), std::int64_t(b.x) - a.x);
    } else {
        const std::int32_t y = edge == 4 ? clip.top : clip.bottom;
        p.y = y;
        p.x = lerp(a.x, b.x, y - std::int64_t(a.y), std::int64_t(b.y) - a.y);
        p.u = lerp(a.u, b.u, y - std::int64_t(a.y), std::int64_t(b.y) - a.y);
        p.v = lerp(a.v, b.v, y - std::int64_t(a.y), std::int64_t(b.y) - a.y);
    }
    // Recomputed because the new point may still lie outside another edge.
    p.out = clip.code(p);
    return p;
}

// Cuts the triangles of the list to the clip rectangle; those wholly outside leave.
void clip_triangles(std::vector<Vertex>& list, const Clip& clip) {
    // Each cut settles one edge of one triangle; the bound only guards against rounding
    // sending a point back over an edge already cut.
    std::size_t at = 0;
    // `at` counts the triangles already inside. Triangles appended at the end are handled when the
    // walk reaches them.
    for (int steps = 0; at < list.size() / 3 && steps < 256; ++steps) {
        Vertex* t = &list[3 * at];
        if (t[0].out & t[1].out & t[2].out) {
            // Outside the same edge on all three corners: the last triangle takes its place and is
            // examined next, at the same index.
            std::copy(list.end() - 3, list.end(), list.begin() + std::ptrdiff_t(3 * at));
            list.resize(list.size() - 3);
            continue;
        }
        const int any = t[0].out | t[1].out | t[2].out;
        if (!any) {
            ++at;
            continue;
        }
        // The lowest set bit, so edges are cut one at a time.
        const int edge = any & -any;  // left, right, top, bottom in that order
        const int inside = !(t[0].out & edge) + !(t[1].out & edge) + !(t[2].out & edge);
        // One corner inside: the other two slide along their edges to the clip line, and the
        // triangle shrinks.
        if (inside == 1) {
            const int k = !(t[0].out & edge) ? 0 : !(t[1].out & edge) ? 1 : 2;
            for (int i = 0; i < 3; ++i)
                if (i != k) t[i] = on_line(t[i], t[k], edge, clip);
        } else {
            // q outside; p follows it and r precedes it, so both halves keep the turn.
            const int q = (t[0].out & edge) ? 0 : (t[1].out & edge) ? 1 : 2;
            // p and r are copied because the insert below may move the list, after which `t` must
            // not be used.
            const Vertex p = t[(q + 1) % 3], r = t[(q + 2) % 3];
            const Vertex i1 = on_line(t[q], r, edge, clip), i2 = on_line(t[q], p, edge, clip);
            t[q] = i1;
            list.insert(list.end(), {i1, i2, p});
        }
    }
    // Triangles still unsettled when the bound is reached are dropped.
    list.resize(std::min(list.size(), 3 * at));
}

// A run of rows (or columns): the first index and the end, and x, u, v at the first
// index's centre with their steps per index (64 bits: a short run may step far).
struct Stepper {
    int first = 0, end = 0;
    std::int64_t x = 0, u = 0, v = 0, dx = 0, du = 0, dv = 0;

    Stepper(std::int32_t a, std::int32_t b, std::int64_t xa, std::int64_t xb, std::int64_t ua, std::int64_t ub,
            std::int64_t va, std::int64_t vb) {
        // Rounding to the nearest index takes the rows whose centre lies past `a` and at or before
        // `b`, e.g. a = 1.2 and b = 3.7 cover rows 1 to 3 (centres 1.5, 2.5, 3.5).
        first = (a + 0x8000) >> 16;
        end = (b + 0x8000) >> 16;
        // A zero-length run is empty with zero steps, which also avoids dividing by zero.
        if (a == b) {
            end = first;
            return;
        }
        const std::int64_t span = std::int64_t(b) - a, to_centre = std::int64_t(first) * 65536 + 0x8000 - a;
        dx = (xb - xa) * 65536 / span;
        du = (ub - ua) * 65536 / span;
        dv = (vb - va) * 65536 / span;
        // Moves the values from `a` onto the first index's centre.
        x = xa + dx * to_centre / 65536;
        u = ua + du * to_centre / 65536;
        v = va + dv * to_centre / 65536;
    }
    void step() {
        x += dx;
        u += du;
        v += dv;
    }
};

Stepper edge(const Vertex& a, const Vertex& b) { return Stepper(a.y, b.y, a.x, b.x, a.u, b.u, a.v, b.v); }

constexpr std::uint32_t kLanes = 0x00FF00FFu;

// (a × (256 − w) + b × w) / 256 in each of two 8-bit lanes: nothing crosses lanes.
std::uint32_t mix_lanes(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // Each lane's sum is at most 255 × 256, which stays within 16 bits, e.g. mixing 0x00 and 0xFF
    // at w = 128 gives 0x7F.
    return ((a * (256 - w) + b * w) >> 8) & kLanes;
}

struct Texture {
    const PixelView& view;
    int width, height;
    std::uint32_t mask_u, mask_v;
    bool wrap;

    std::uint32_t sample(std::int32_t u, std::int32_t v) const {
        // Shifting by half a texel makes a sample at a texel's centre read that texel alone, e.g.
        // u = 3.5 gives c0 = 3 and fu = 0.
        u -= 0x8000;
        v -= 0x8000;
        const std::uint32_t fu = std::uint32_t(u) >> 8 & 0xFF, fv = std::uint32_t(v) >> 8 & 0xFF;
        int c0, c1, r0, r1;
        if (wrap) {
            // The whole-texel part is masked, so the pattern repeats every mask + 1 texels, e.g.
            // in a 64-wide source column 65 reads column 1.
            c0 = int(std::uint32_t(u) >> 16 & mask_u);
            c1 = int((std::uint32_t(c0) + 1) & mask_u);
            r0 = int(std::uint32_t(v) >> 16 & mask_v);
            r1 = int((std::uint32_t(r0) + 1) & mask_v);
        } else {
            // Clamping repeats the edge texels outside the source.
            c0 = std::clamp(u >> 16, 0, width - 1);
            c1 = std::clamp(int((std::int64_t(u) + 0x10000) >> 16), 0, width - 1);
            r0 = std::clamp(v >> 16, 0, height - 1);
            r1 = std::clamp(int((std::int64_t(v) + 0x10000) >> 16), 0, height - 1);
        }
        const std::uint32_t* top = pixel_row(view, r0);
        const std::uint32_t* bottom = pixel_row(view, r1);
        const std::uint32_t a = top[c0], b = top[c1], c = bottom[c0], d = bottom[c1];
        // The red/blue lanes and the alpha/green lanes are mixed apart: first across columns by
        // fu, then across rows by fv.
        const std::uint32_t rb = mix_lanes(mix_lanes(a & kLanes, b & kLanes, fu), mix_lanes(c & kLanes, d & kLanes, fu),
                                           fv);
        const std::uint32_t ag = mix_lanes(mix_lanes(a >> 8 & kLanes, b >> 8 & kLanes, fu),
                                           mix_lanes(c >> 8 & kLanes, d >> 8 & kLanes, fu), fv);
        return ag << 8 | rb;
    }
};

void put(std::uint32_t* to, std::uint32_t pixel, bool blend) {
    const std::uint32_t alpha = pixel >> 24;
    // Without blending, or when opaque, the pixel is copied with its alpha. Alpha 0 leaves the
    // destination alone. Otherwise all four channels, destination alpha included, are mixed by
    // alpha.
    if (!blend || alpha == 255) {
        *to = pixel;
    } else if (alpha != 0) {
        const std::uint32_t d = *to;
        *to = mix_lanes(d & kLanes, pixel & kLanes, alpha) | mix_lanes(d >> 8 & kLanes, pixel >> 8 & kLanes, alpha)
                                                                 << 8;
    }
}

void span(const PixelView& destination, int row, const Stepper& left, const Stepper& right, const Texture& texture,
          bool blend) {
    const auto fixed = [](std::int64_t value) {
        return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    // The stepped x values are int64, so they are clamped into the int32 that Stepper takes. u and
    // v are interpolated across the row between the two edges.
    Stepper s(fixed(left.x), fixed(right.x), 0, 0, left.u, right.u, left.v, right.v);
    const int first = std::max(s.first, 0), end = std::min(s.end, int(destination.width()));
    std::uint32_t* to = pixel_row(destination, row);
    // Stepping starts at s.first even when it is negative, so u and v are right when the first
    // visible column is reached.
    for (int c = s.first; c < end; ++c, s.step())
        if (c >= first) put(to + c, texture.sample(std::int32_t(s.u), std::int32_t(s.v)), blend);
}

void rows(const PixelView& destination, int& row, int end, Stepper& left, Stepper& right, const Texture& texture,
          bool blend) {
    // Rows outside the destination still step both edges.
    for (; row < end; ++row, left.step(), right.step())
        if (row >= 0 && row < int(destination.height())) span(destination, row, left, right, texture, blend);
}

void fill(const PixelView& destination, const Vertex* t, const Texture& texture, bool blend) {
    if (t[0].y == t[1].y && t[1].y == t[2].y) return;
    // The highest vertex; ties go to the lowest index.
    const int top = t[0].y <= t[1].y && t[0].y <= t[2].y ? 0 : t[1].y <= t[2].y ? 1 : 2;
    const int next = (top + 1) % 3, previous = (top + 2) % 3;
    if (t[next].y == t[top].y || t[previous].y == t[top].y) {
        // A flat top: spans from the edge of the vertex after the lowest to the edge of
        // the one before it.
        const int low = t[next].y == t[top].y ? previous : next;
        // Both edges run down from the two top vertices to the lowest one.
        Stepper left = edge(t[(low + 1) % 3], t[low]), right = edge(t[(low + 2) % 3], t[low]);
        int row = left.first;
        rows(destination, row, std::min(left.end, right.end), left, right, texture, blend);
        return;
    }
    // A pointed top: the first pass runs down to the nearer of the other two vertices, and `row`
    // carries on into the second pass.
    Stepper left = edge(t[top], t[previous]), right = edge(t[top], t[next]);
    int row = left.first;
    rows(destination, row, std::min(left.end, right.end), left, right, texture, blend);
    // Whichever side reached its end first is replaced by the edge joining the two lower vertices.
    if (t[previous].y < t[next].y)
        left = edge(t[previous], t[next]);
    else
        right = edge(t[next], t[previous]);
    rows(destination, row, std::min(left.end, right.end), left, right, texture, blend);
}

// The largest 2^k - 1 not above side - 1.
std::uint32_t wrap_mask(int side) {
    // e.g. a side of 100 gives 63, a side of 64 gives 63, and a side of 1 gives 0. The mask never
    // exceeds 0xFFFF.
    std::uint32_t mask = 0xFFFF;
    while (mask > std::uint32_t(side - 1)) mask >>= 1;
    return mask;
}

// The clamp keeps the value within int32. After clipping, every point lies inside the clip
// rectangle, so the later ×256 fits for destination sides below 32768 pixels.
std::int32_t fixed_24_8(double value) { return std::int32_t(std::clamp(value * 256.0, -1e9, 1e9)); }

}  // namespace

void rotate_blit(const PixelView& destination, const PixelView& source, Point destination_pivot, Point top_left,
                 Point bottom_right, Point source_pivot, double angle, bool wrap, bool blend) {
    const int sw = int(source.width()), sh = int(source.height());
    const int dw = int(destination.width()), dh = int(destination.height());
    // Empty views, or an empty or inverted rectangle, draw nothing.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || bottom_right.x <= top_left.x || bottom_right.y <= top_left.y)
        return;
    // Texture coordinates are 16.16.
    const auto fits = [](Point p) { return std::abs(p.x) <= 32767 && std::abs(p.y) <= 32767; };
    // The bound keeps u << 16 and v << 16 within int32. Negative values wrap through the unsigned
    // shift in two's complement.
    if (!std::isfinite(angle) || !fits(top_left) || !fits(bottom_right)) return;
    const double c = std::cos(angle), s = std::sin(angle);
    const auto vertex = [&](int u, int v) {
        // The offset from the source pivot is rotated and moved to the destination pivot, e.g. at
        // angle 0, u lands at u − source_pivot.x + destination_pivot.x.
        const double dx = double(u) - source_pivot.x, dy = double(v) - source_pivot.y;
        return Vertex{fixed_24_8(dx * c - dy * s + destination_pivot.x),
                      fixed_24_8(dx * s + dy * c + destination_pivot.y), std::int32_t(std::uint32_t(u) << 16),
                      std::int32_t(std::uint32_t(v) << 16), 0};
    };
    const int l = top_left.x, t = top_left.y, r = bottom_right.x, b = bottom_right.y;
    // The two triangles share the diagonal from (r, t) to (l, b).
    const Vertex triangles[2][3] = {{vertex(l, t), vertex(r, t), vertex(l, b)},
                                    {vertex(l, b), vertex(r, t), vertex(r, b)}};
    const Clip clip{0, 0, dw * 256, dh * 256};
    const Texture texture{source, sw, sh, wrap_mask(sw), wrap_mask(sh), wrap};
    std::vector<Vertex> list;
    for (const auto& triangle : triangles) {
        // Each triangle is clipped apart from the other, reusing one list.
        list.assign(triangle, triangle + 3);
        for (Vertex& p : list) p.out = clip.code(p);
        clip_triangles(list, clip);
        for (Vertex& p : list) {
            p.x *= 256;
            p.y *= 256;
        }
        for (std::size_t i = 0; i + 3 <= list.size(); i += 3) fill(destination, &list[i], texture, blend);
    }
}

}  // namespace skinner
