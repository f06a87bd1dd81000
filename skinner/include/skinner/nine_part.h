// How a picture's frame (points a, b, c, d in source pixels) is laid over a destination
// rectangle: fixed corners and edges, a middle stretched or tiled. Drawing, composing
// into pixel buffers and hit testing all cut the destination with this one routine,
// so what is drawn and what is hit agree.
#pragma once

#include <array>
#include <optional>

#include "skinner/platform.h"

namespace skinner {

struct Frame {
    // a: the picture's top-left in the source; b: where the middle starts; c: where it
    // ends; d: the bottom-right end.
    Point a, b, c, d;
    bool stretch = true;  // false: the middle is tiled
};

// One piece along one axis: a destination run and the source run it comes from.
struct Run {
    int dst = 0, dst_len = 0;
    int src = 0, src_len = 0;
    bool middle = false;  // stretched or tiled; the borders are copied one to one
};

// The three runs of one axis for a destination [start, start + length). When the two
// borders do not fit, they share the shortage, the far side giving up the larger half.
std::array<Run, 3> split_axis(int a, int b, int c, int d, int start, int length);

struct Piece {
    Point dst, dst_size;
    Point src, src_size;
    bool middle_x = false, middle_y = false;
    // Borders are copied one to one; a piece with any middle axis is stretched or tiled.
    bool fixed() const { return !middle_x && !middle_y; }
    // The centre of a middle of exactly one source pixel.
    bool one_pixel() const { return middle_x && middle_y && src_size.x == 1 && src_size.y == 1; }
};

// The nine pieces of the frame over the rectangle, rows top to bottom, left to right;
// pieces with nothing to draw are included with an empty size.
std::array<Piece, 9> nine_parts(const Frame& frame, Point position, Point size);

// The source pixel a destination point shows; none outside the rectangle.
std::optional<Point> map_point(const Frame& frame, Point position, Point size, Point point);

}  // namespace skinner
