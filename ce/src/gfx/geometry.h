// Points and rectangles of the pixel code. Rectangles are half-open: `right` and
// `bottom` are the first column and row outside, as everywhere on the platform.
#pragma once

#include <algorithm>

namespace ce::gfx {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The common part of two rectangles; empty (all zero) when they do not meet.
inline Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

// Coordinates far outside any surface pulled in, so that arithmetic on them cannot
// overflow; nothing visible changes.
inline constexpr int kFar = 1 << 28;
inline int bounded(int v) { return std::clamp(v, -kFar, kFar); }
inline Point bounded(const Point& p) { return {bounded(p.x), bounded(p.y)}; }
inline Rect bounded(const Rect& r) { return {bounded(r.left), bounded(r.top), bounded(r.right), bounded(r.bottom)}; }

}  // namespace ce::gfx
