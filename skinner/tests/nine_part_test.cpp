#include "skinner/nine_part.h"

#include <gtest/gtest.h>

namespace {

using skinner::Frame;
using skinner::Point;

struct AxisCase {
    int a, b, c, d, length;
    int near, middle, far;
};

TEST(NinePart, BordersShareAShortageTheFarSideGivingTheLargerHalf) {
    const AxisCase cases[] = {
        {0, 10, 11, 21, 40, 10, 20, 10},                             // room: borders keep their sizes
        {0, 10, 11, 21, 15, 8, 0, 7},                                // 5 short: 2 from the left, 3 from the right
        {0, 10, 11, 21, 16, 8, 0, 8},    {0, 0, 5, 15, 4, 0, 0, 4},  // a side below 0 hands its deficit to the other
        {0, 12, 12, 13, 4, 4, 0, 0},                                 // and the other way round
        {0, 10, 11, 21, 0, 0, 0, 0},
    };
    for (const AxisCase& t : cases) {
        const auto runs = skinner::split_axis(t.a, t.b, t.c, t.d, 100, t.length);
        EXPECT_EQ(runs[0].dst_len, t.near) << t.length;
        EXPECT_EQ(runs[1].dst_len, t.middle) << t.length;
        EXPECT_EQ(runs[2].dst_len, t.far) << t.length;
        EXPECT_EQ(runs[0].dst, 100);
        EXPECT_EQ(runs[2].dst + runs[2].dst_len, 100 + t.length);
        // The far border is the source's far end, however much of it is left.
        EXPECT_EQ(runs[2].src + runs[2].src_len, t.d);
    }
}

TEST(NinePart, PointsMapToTheSourcePixelTheyShow) {
    Frame stretch{{0, 0}, {2, 2}, {6, 6}, {8, 8}, true};
    Frame tiled = stretch;
    tiled.stretch = false;
    // A destination 16 wide at x 10: borders of 2, a middle of 12 showing source 2..5.
    struct Case {
        const Frame* frame;
        int x;
        int source;  // -1: none
    } cases[] = {
        {&stretch, 9, -1}, {&stretch, 26, -1}, {&stretch, 10, 0}, {&stretch, 11, 1}, {&stretch, 12, 2},
        {&stretch, 15, 3}, {&stretch, 23, 5},  {&stretch, 24, 6}, {&stretch, 25, 7}, {&tiled, 12, 2},
        {&tiled, 15, 5},   {&tiled, 16, 2},    {&tiled, 23, 5},   {&tiled, 25, 7},
    };
    for (const Case& c : cases) {
        const auto p = skinner::map_point(*c.frame, {10, 10}, {16, 16}, {c.x, 12});
        EXPECT_EQ(p ? p->x : -1, c.source) << c.x << (c.frame->stretch ? " stretch" : " tile");
        if (p) {
            EXPECT_EQ(p->y, 2);
        }
    }
    // A middle with nothing in it shows where it starts.
    for (bool mode : {true, false}) {
        const Frame empty{{0, 0}, {3, 3}, {3, 3}, {6, 6}, mode};
        EXPECT_EQ(skinner::map_point(empty, {0, 0}, {20, 20}, {10, 10}), (Point{3, 3}));
        const Frame inverted{{0, 0}, {4, 4}, {2, 2}, {6, 6}, mode};
        EXPECT_EQ(skinner::map_point(inverted, {0, 0}, {20, 20}, {10, 10}), (Point{4, 4}));
    }
}

TEST(NinePart, PiecesCoverTheRectangleRowByRow) {
    const Frame f{{1, 1}, {3, 4}, {4, 5}, {6, 9}, true};
    const auto pieces = skinner::nine_parts(f, {10, 20}, {30, 40});
    EXPECT_EQ(pieces[0].dst, (Point{10, 20}));
    EXPECT_EQ(pieces[0].dst_size, (Point{2, 3}));
    EXPECT_TRUE(pieces[0].fixed());
    EXPECT_EQ(pieces[4].dst, (Point{12, 23}));
    EXPECT_EQ(pieces[4].dst_size, (Point{26, 33}));
    EXPECT_EQ(pieces[4].src, (Point{3, 4}));
    EXPECT_TRUE(pieces[4].one_pixel());
    EXPECT_FALSE(pieces[1].one_pixel());  // an edge of one pixel is stretched like any other
    EXPECT_EQ(pieces[8].dst, (Point{38, 56}));
    EXPECT_EQ(pieces[8].src, (Point{4, 5}));
    EXPECT_EQ(pieces[8].src_size, (Point{2, 4}));
}

}  // namespace
