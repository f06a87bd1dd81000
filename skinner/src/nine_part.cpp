/*
 * Lays a frame's source rectangle over a destination one, axis by axis. Each axis is split into a
 * near border, a stretchable middle and a far border; nine_parts crosses the two axes into nine
 * pieces for drawing. map_point goes the other way, from a destination pixel back to the source
 * pixel shown there, for hit tests. Both start from split_axis, so drawing and hit testing agree
 * on the same layout.
 */
#include "skinner/nine_part.h"

namespace skinner {

// Source edges a, b, c and d give a near border from a to b, a middle from b to c and a far border
// ending at d. Borders that together exceed the length shrink: the far one loses half the excess
// rounded up, the near one the rest. With near 10, far 10 and length 15, the excess of 5 leaves
// far at 7 and near at 8.
std::array<Run, 3> split_axis(int a, int b, int c, int d, int start, int length) {
    int near = b - a, far = d - c;
    if (near + far > length) {
        const int excess = near + far - length;
        far -= (excess + 1) / 2;
        near -= excess / 2;
        // A border pushed below zero passes its shortfall to the other. With near 1, far 20 and
        // length 5, the excess of 16 gives far 12 and near -7, then far 5 and near 0.
        if (near < 0) far += near, near = 0;
        if (far < 0) near += far, far = 0;
        if (near < 0) near = 0;
    }
    // The far border's source ends at d, so a shrunk far border keeps its outermost pixels.
    return {Run{start, near, a, near, false}, Run{start + near, length - near - far, b, c - b, true},
            Run{start + length - far, far, d - far, far, false}};
}

std::array<Piece, 9> nine_parts(const Frame& f, Point position, Point size) {
    const auto xs = split_axis(f.a.x, f.b.x, f.c.x, f.d.x, position.x, size.x);
    const auto ys = split_axis(f.a.y, f.b.y, f.c.y, f.d.y, position.y, size.y);
    std::array<Piece, 9> pieces;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Run& x = xs[col];
            const Run& y = ys[row];
            // Pieces are row-major: index row * 3 + col, so piece 4 is the middle of both axes.
            pieces[row * 3 + col] = Piece{
                {x.dst, y.dst}, {x.dst_len, y.dst_len}, {x.src, y.src}, {x.src_len, y.src_len}, x.middle, y.middle};
        }
    return pieces;
}

namespace {

// The source coordinate of `t` pixels into a run.
int map_run(const Run& run, int t, bool stretch) {
    // Borders map pixel for pixel. A middle stretches in proportion or repeats: with src_len 4 and
    // dst_len 10, t = 5 maps to offset 2 when stretching and to 1 when tiling.
    if (!run.middle) return run.src + t;
    // An empty or inverted middle has nothing to repeat or widen: it shows its start.
    if (run.src_len <= 0) return run.src;
    // The 64-bit product keeps t * src_len from overflowing.
    if (stretch) return run.src + int(std::int64_t(t) * run.src_len / run.dst_len);
    return run.src + t % run.src_len;
}

std::optional<int> map_axis(const std::array<Run, 3>& runs, int value, bool stretch) {
    for (const Run& run : runs)
        if (value >= run.dst && value < run.dst + run.dst_len) return map_run(run, value - run.dst, stretch);
    return std::nullopt;
}

}  // namespace

std::optional<Point> map_point(const Frame& f, Point position, Point size, Point point) {
    const auto x = map_axis(split_axis(f.a.x, f.b.x, f.c.x, f.d.x, position.x, size.x), point.x, f.stretch);
    const auto y = map_axis(split_axis(f.a.y, f.b.y, f.c.y, f.d.y, position.y, size.y), point.y, f.stretch);
    // A point outside the runs on either axis has no source pixel.
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

}  // namespace skinner
