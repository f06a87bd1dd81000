// Clip regions: a set of pixels kept as disjoint rectangles in bands (rows of equal
// top and bottom, sorted left to right, bands sorted top to bottom, touching bands
// with the same columns merged). Every drawing operation draws only inside its
// clip region, and because the rectangles never overlap, an operation that inverts
// or mixes pixels touches each pixel once.
#pragma once

#include <span>
#include <vector>

#include "gfx/geometry.h"

namespace ce::gfx {

class Region {
public:
    Region() = default;  // no pixels
    explicit Region(const Rect& r);
    // The union of any rectangles, overlapping or not.
    static Region from_rects(std::span<const Rect> rects);

    bool empty() const { return rects_.empty(); }
    const Rect& bounds() const { return bounds_; }
    const std::vector<Rect>& rects() const { return rects_; }
    bool contains(int x, int y) const;

    Region offset(int dx, int dy) const;
    Region intersect(const Region& other) const;
    Region intersect(const Rect& r) const { return intersect(Region(r)); }
    Region subtract(const Region& other) const;
    Region unite(const Region& other) const;
    Region exclusive_or(const Region& other) const;

    friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }

private:
    enum class Op { intersect, subtract, unite, exclusive_or };
    static Region combine(const Region& a, const Region& b, Op op);

    std::vector<Rect> rects_;
    Rect bounds_;
};

}  // namespace ce::gfx
