/*
 * Set operations on banded regions run as a sweep: combine cuts the plane into strips at every top
 * and bottom of both operands, takes each operand's column spans in a strip, keeps the pieces the
 * operation selects, and stacks the results, merging a strip into the band above when it touches
 * it and has the same spans.
 */
#include "gfx/region.h"

#include <algorithm>
#include <utility>

namespace ce::gfx {

namespace {

using Span = std::pair<int, int>;  // [first, second) columns

// The columns of `rects` covering the band that starts at row y (rects are banded,
// so the ones covering y are exactly one band, already sorted and disjoint).
void band_spans(const std::vector<Rect>& rects, int y, std::vector<Span>& out) {
    // The scan stops at the first rect below y because rects are sorted by top; a rect taller than
    // the strip still counts, since only top <= y < bottom is tested.
    out.clear();
    for (const Rect& r : rects) {
        if (r.top > y) break;
        if (r.bottom > y) out.emplace_back(r.left, r.right);
    }
}

template <class Keep>
void combine_spans(const std::vector<Span>& a, const std::vector<Span>& b, Keep keep, std::vector<int>& edges,
                   std::vector<Span>& out) {
    out.clear();
    edges.clear();
    // Every span end of either input becomes an edge, so between two edges each input is wholly in
    // or out: for a = {[0,4)} and b = {[2,6)}, [0,2) is in a only, [2,4) in both and [4,6) in b
    // only.
    for (const Span& s : a) edges.insert(edges.end(), {s.first, s.second});
    for (const Span& s : b) edges.insert(edges.end(), {s.first, s.second});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::size_t ia = 0, ib = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        int x0 = edges[i], x1 = edges[i + 1];
        while (ia < a.size() && a[ia].second <= x0) ++ia;
        while (ib < b.size() && b[ib].second <= x0) ++ib;
        // Spans ending at or before x0 were skipped, so the current span covers the piece exactly
        // when it starts at or before x0.
        bool in_a = ia < a.size() && a[ia].first <= x0;
        bool in_b = ib < b.size() && b[ib].first <= x0;
        if (!keep(in_a, in_b)) continue;
        // A kept piece that starts where the last ended extends it, so unite of the example above
        // gives one span [0,6).
        if (!out.empty() && out.back().second == x0)
            out.back().second = x1;
        else
            out.emplace_back(x0, x1);
    }
}

}  // namespace

Region::Region(const Rect& r) {
    if (!r.empty()) {
        rects_.push_back(r);
        bounds_ = r;
    }
}

Region Region::from_rects(std::span<const Rect> rects) {
    Region result;
    // Uniting one at a time turns overlapping input into disjoint bands and drops empty
    // rectangles.
    for (const Rect& r : rects) result = result.unite(Region(r));
    return result;
}

bool Region::contains(int x, int y) const {
    // Bands are ordered by top, so once a rect starts below y no later one can hold the point.
    if (!bounds_.contains(x, y)) return false;
    for (const Rect& r : rects_) {
        if (r.top > y) break;
        if (r.contains(x, y)) return true;
    }
    return false;
}

Region Region::offset(int dx, int dy) const {
    Region result = *this;
    for (Rect& r : result.rects_) r = r.offset(dx, dy);
    if (!result.empty()) result.bounds_ = bounds_.offset(dx, dy);
    return result;
}

Region Region::intersect(const Region& other) const { return combine(*this, other, Op::intersect); }
Region Region::subtract(const Region& other) const { return combine(*this, other, Op::subtract); }
Region Region::unite(const Region& other) const { return combine(*this, other, Op::unite); }
Region Region::exclusive_or(const Region& other) const { return combine(*this, other, Op::exclusive_or); }

Region Region::combine(const Region& a, const Region& b, Op op) {
    auto keep = [op](bool in_a, bool in_b) {
        switch (op) {
            case Op::intersect:
                return in_a && in_b;
            case Op::subtract:
                return in_a && !in_b;
            case Op::unite:
                return in_a || in_b;
            case Op::exclusive_or:
                return in_a != in_b;
        }
        return false;
    };
    std::vector<int> rows;
    for (const Region* r : {&a, &b})
        for (const Rect& rc : r->rects_) rows.insert(rows.end(), {rc.top, rc.bottom});
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    Region result;
    std::vector<Span> sa, sb, spans, previous;
    std::vector<int> edges;
    std::size_t previous_start = 0;  // index in result.rects_ of the last band
    int previous_bottom = 0;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        int y0 = rows[i], y1 = rows[i + 1];
        band_spans(a.rects_, y0, sa);
        band_spans(b.rects_, y0, sb);
        combine_spans(sa, sb, keep, edges, spans);
        // An empty strip leaves previous_bottom unchanged, so an identical strip below a gap
        // starts a new band instead of merging across it.
        if (spans.empty()) continue;
        // The size check fails until a band exists; merging extends the bottom of every rect in
        // the last band.
        if (previous_bottom == y0 && spans == previous && result.rects_.size() > previous_start) {
            for (std::size_t k = previous_start; k < result.rects_.size(); ++k) result.rects_[k].bottom = y1;
        } else {
            previous_start = result.rects_.size();
            for (const Span& s : spans) result.rects_.push_back({s.first, y0, s.second, y1});
            previous = spans;
        }
        previous_bottom = y1;
    }
    if (!result.rects_.empty()) {
        // The first rect gives the top and the last the bottom; left and right need a scan over
        // all rects.
        Rect bounds = result.rects_.front();
        for (const Rect& r : result.rects_) {
            bounds.left = std::min(bounds.left, r.left);
            bounds.right = std::max(bounds.right, r.right);
        }
        bounds.bottom = result.rects_.back().bottom;
        result.bounds_ = bounds;
    }
    return result;
}

}  // namespace ce::gfx
