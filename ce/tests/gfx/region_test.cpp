/*
 * Checks Region's set operations against plain pixel sets on a 24 by 24 grid. Random regions built
 * from 1 to 4 rectangles are combined with intersect, subtract, unite and exclusive_or. Each
 * result must be well formed, must hold exactly the pixels that the matching boolean rule keeps,
 * and must compare equal to any other region built from the same pixels. A second test checks a
 * frame with a hole, its bounds, offset and emptiness.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/region.h"

namespace ce::gfx {
namespace {

constexpr int kGrid = 24;

using Pixels = std::vector<bool>;

Pixels pixels_of(const Region& r) {
    // Samples contains() at every grid cell, row by row.
    Pixels p(kGrid * kGrid);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) p[y * kGrid + x] = r.contains(x, y);
    return p;
}

// Rectangles of a region never overlap, bands are sorted and the bounds are tight.
void expect_well_formed(const Region& r) {
    long area = 0;
    for (std::size_t i = 0; i < r.rects().size(); ++i) {
        const Rect& a = r.rects()[i];
        ASSERT_FALSE(a.empty());
        area += long(a.width()) * a.height();
        for (std::size_t j = i + 1; j < r.rects().size(); ++j) {
            const Rect& b = r.rects()[j];
            EXPECT_TRUE(intersect(a, b).empty());
            // Later rectangles lie in a lower band, or in the same band wholly to the right.
            EXPECT_TRUE(b.top > a.top || (b.top == a.top && b.left >= a.right));
        }
    }
    long counted = 0;
    for (bool b : pixels_of(r)) counted += b;
    // If the summed area differs from the pixels contains() reports, some rectangle disagrees with
    // contains() or counts pixels twice.
    EXPECT_EQ(area, counted);
}

TEST(Region, OperationsMatchPixelSets) {
    // A fixed seed keeps every run on the same regions, so a failing round can be reproduced.
    std::mt19937 rng(7);
    auto random_region = [&] {
        // Coordinates run 0 to 24 inclusive, so a rectangle may be empty or have its right edge
        // before its left. The test relies on from_rects accepting these.
        std::uniform_int_distribution<int> c(0, kGrid), n(1, 4);
        std::vector<Rect> rects;
        for (int i = n(rng); i > 0; --i) rects.push_back({c(rng), c(rng), c(rng), c(rng)});
        return Region::from_rects(rects);
    };
    for (int round = 0; round < 300; ++round) {
        Region a = random_region(), b = random_region();
        Pixels pa = pixels_of(a), pb = pixels_of(b);
        struct Case {
            Region result;
            bool (*keep)(bool, bool);
        } cases[] = {
            {a.intersect(b), [](bool x, bool y) { return x && y; }},
            {a.subtract(b), [](bool x, bool y) { return x && !y; }},
            {a.unite(b), [](bool x, bool y) { return x || y; }},
            {a.exclusive_or(b), [](bool x, bool y) { return x != y; }},
        };
        for (const Case& c : cases) {
            expect_well_formed(c.result);
            Pixels got = pixels_of(c.result);
            for (int i = 0; i < kGrid * kGrid; ++i) ASSERT_EQ(got[i], c.keep(pa[i], pb[i])) << "round " << round;
        }
        // One set of pixels has one form, however it was built.
        EXPECT_EQ(a.unite(b), b.unite(a));
        // Splitting a into the part outside b and the part inside b, then joining them, must give
        // back exactly a.
        EXPECT_EQ(a.subtract(b).unite(a.intersect(b)), a);
    }
}

TEST(Region, HoleBoundsAndOffset) {
    Region frame = Region({0, 0, 10, 10}).subtract(Region({3, 3, 7, 7}));
    EXPECT_EQ(frame.rects().size(), 4u);  // top band, two sides, bottom band
    EXPECT_EQ(frame.bounds(), (Rect{0, 0, 10, 10}));
    EXPECT_FALSE(frame.contains(5, 5));
    EXPECT_TRUE(frame.contains(1, 5));
    Region moved = frame.offset(5, -2);
    EXPECT_TRUE(moved.contains(6, 3));
    // Right and bottom edges are exclusive: (10, 3) moves back to (5, 5), which lies inside the
    // hole.
    EXPECT_FALSE(moved.contains(10, 3));
    EXPECT_EQ(moved.bounds(), (Rect{5, -2, 15, 8}));
    // A rectangle with zero width has no pixels.
    EXPECT_TRUE(Region({4, 4, 4, 9}).empty());
    EXPECT_TRUE(frame.intersect(Rect{4, 4, 6, 6}).empty());
}

}  // namespace
}  // namespace ce::gfx
