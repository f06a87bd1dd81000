// Affine maps fitted to point pairs by least squares, as the touch driver calibrates.
#pragma once

#include <optional>
#include <vector>

namespace ce::touch {

struct PointD {
    double x = 0, y = 0;
};

// (x, y) -> (ax x + bx y + cx, ay x + by y + cy).
struct Affine {
    double ax = 1, bx = 0, cx = 0, ay = 0, by = 1, cy = 0;
    PointD operator()(PointD p) const { return {ax * p.x + bx * p.y + cx, ay * p.x + by * p.y + cy}; }
};

// The map taking each `from` nearest to its `to`; nothing for fewer than three pairs
// or `from` points on one line.
std::optional<Affine> fit(const std::vector<PointD>& from, const std::vector<PointD>& to);

}  // namespace ce::touch
