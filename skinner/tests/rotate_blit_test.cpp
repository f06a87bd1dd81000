/*
 * Tests rotate_blit by drawing small patterned sources into destination buffers and checking five
 * behaviours: turning about the pivots, clipping to the destination, blending by source alpha,
 * wrapping inside a power-of-two block, and empty inputs drawing nothing. Each Buffer surrounds
 * its view with a one-pixel canary frame, so frame_intact reveals any write outside the
 * destination rectangle. pattern gives each texel its own colour, and near allows two units of
 * rounding per byte lane for rotated samples.
 */
#include "skinner/rotate_blit.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

using skinner::PixelView;
using skinner::Point;

// Fills the frame; a changed word there means something was written outside the view.
constexpr std::uint32_t kCanary = 0x5A5A5A5Au;

// Pixels with a one-pixel canary frame around the view's rectangle.
struct Buffer {
    int width, height;
    std::vector<std::uint32_t> block;
    PixelView view;
    Buffer(int w, int h, std::uint32_t fill) : width(w), height(h), block(std::size_t((w + 2) * (h + 2)), kCanary) {
        // The view starts w + 3 words in, skipping the first frame row (w + 2) and one frame
        // column, and its stride counts the frame: w = 4 gives offset 7 and 24 bytes.
        view.attach(reinterpret_cast<agg::int8u*>(block.data() + w + 3), unsigned(w), unsigned(h), (w + 2) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = fill;
    }
    // Goes through pixel_row, so addressing follows the view's stride rather than the block's own
    // indexing.
    std::uint32_t& at(int x, int y) { return skinner::pixel_row(view, y)[x]; }
    // Only the border cells are checked; the inside is left to the callers.
    bool frame_intact() const {
        for (int y = 0; y < height + 2; ++y)
            for (int x = 0; x < width + 2; ++x)
                if ((x == 0 || y == 0 || x == width + 1 || y == height + 1) &&
                    block[std::size_t(y * (width + 2) + x)] != kCanary)
                    return false;
        return true;
    }
};

std::uint32_t pattern(int x, int y) {
    // The OR keeps alpha at 0xFF whatever the shifted products spill into, so every patterned
    // texel is opaque.
    return 0xFF000000u | std::uint32_t(x * 60) << 16 | std::uint32_t(y * 100) << 8 | 0x11;
}

Buffer patterned(int w, int h) {
    Buffer b(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = pattern(x, y);
    return b;
}

// Compares the four byte lanes separately, with a tolerance of 2 each.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

TEST(RotateBlit, TurnsAboutThePivots) {
    // Angle 0: the picture, centred.
    const Buffer source = patterned(4, 4);
    Buffer d(8, 8, 0xFF000000u);
    // Source pivot (2, 2) sits on destination (4, 4), so source (0, 0) lands at (2, 2) and the
    // picture fills 2..5 on both axes.
    skinner::rotate_blit(d.view, source.view, {4, 4}, {0, 0}, {4, 4}, {2, 2}, 0.0, false, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(d.at(x, y), inside ? pattern(x - 2, y - 2) : 0xFF000000u) << x << "," << y;
        }

    // A quarter turn is clockwise: source (i, j) lands at (4 - j, 2 + i).
    const Buffer wide = patterned(4, 2);
    Buffer q(8, 8, 0xFF000000u);
    // The centre of texel (i, j) lies (i − 1.5, j − 0.5) from the pivot; turned clockwise it
    // becomes (0.5 − j, i − 1.5), which puts (0, 0) in destination pixel (4, 2).
    skinner::rotate_blit(q.view, wide.view, {4, 4}, {0, 0}, {4, 2}, {2, 1}, std::numbers::pi / 2, false, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_PRED2(near, q.at(4 - j, 2 + i), pattern(i, j)) << i << "," << j;
    // The turned 2 x 4 footprint covers columns 3..4 and rows 2..5, so (2, 2) and (4, 6) lie just
    // outside it.
    EXPECT_EQ(q.at(2, 2), 0xFF000000u);
    EXPECT_EQ(q.at(4, 6), 0xFF000000u);
    EXPECT_TRUE(d.frame_intact() && q.frame_intact());
}

TEST(RotateBlit, ClipsToTheDestination) {
    const Buffer source = patterned(16, 16);
    struct Case {
        Point pivot;
        double angle;
    };
    // The pivots sit at a corner, inside, off the left edge and far outside, and one angle is
    // enormous.
    for (const Case& c : {Case{{0, 0}, 0.3}, Case{{9, 9}, -2.0}, Case{{4, 10}, 1.0}, Case{{-3, 5}, 4.0},
                          Case{{100, 100}, 0.5}, Case{{5, 5}, 1e9}}) {
        Buffer d(10, 10, 0xFF000000u);
        // A 16 x 16 source overhangs a 10 x 10 destination at any angle, so every case has to
        // clip.
        skinner::rotate_blit(d.view, source.view, c.pivot, {0, 0}, {16, 16}, {8, 8}, c.angle, true, true);
        EXPECT_TRUE(d.frame_intact()) << c.pivot.x << "," << c.angle;
    }
    // Wholly outside: nothing.
    Buffer d(10, 10, 0xFF000000u);
    // About 11.3 pixels from its pivot at most, the source cannot reach 0..9 from (100, 100).
    skinner::rotate_blit(d.view, source.view, {100, 100}, {0, 0}, {16, 16}, {8, 8}, 0.5, true, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(d.at(x, y), 0xFF000000u);
}

TEST(RotateBlit, BlendsByTheSourceAlpha) {
    Buffer source(4, 1, 0);
    const std::uint32_t pixels[] = {0x00FF0000u, 0xFF00FF00u, 0x800000FFu, 0xFF00FF00u};
    for (int x = 0; x < 4; ++x) source.at(x, 0) = pixels[x];
    // At the half-alpha texel, each lane moves about half way from the destination to the source:
    // blue 0x30 becomes 0x97 and alpha 0xFF becomes 0xBF.
    Buffer d(4, 1, 0xFF102030u);
    // Clamped at the ends, not wrapped: the end texels come out unmixed.
    skinner::rotate_blit(d.view, source.view, {2, 0}, {0, 0}, {4, 1}, {2, 0}, 0.0, false, true);
    EXPECT_EQ(d.at(0, 0), 0xFF102030u);  // alpha 0 keeps the destination
    EXPECT_EQ(d.at(1, 0), 0xFF00FF00u);  // alpha 255 replaces it
    EXPECT_EQ(d.at(3, 0), 0xFF00FF00u);
    // Half way: each lane on its own, the low lane not borrowing from the next.
    EXPECT_EQ(d.at(2, 0), 0xBF081097u);
}

TEST(RotateBlit, WrapsWithinThePowerOfTwoBlock) {
    Buffer one(1, 1, 0xFF123456u);
    Buffer d(6, 6, 0);
    // A 1 x 1 source drawn 6 x 6 repeats its single texel over the whole destination.
    skinner::rotate_blit(d.view, one.view, {3, 3}, {0, 0}, {6, 6}, {3, 3}, 0.0, true, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(d.at(x, y), 0xFF123456u);

    // 3 x 5: columns 0-1 and rows 0-3 only.
    const Buffer odd = patterned(3, 5);
    Buffer w(6, 8, 0);
    // From 3 x 5 only a 2 x 4 block repeats, so destination (5, 6) shows pattern(1, 2).
    skinner::rotate_blit(w.view, odd.view, {3, 4}, {0, 0}, {6, 8}, {3, 4}, 0.0, true, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(w.at(x, y), pattern(x & 1, y & 3)) << x << "," << y;
    EXPECT_TRUE(w.frame_intact());
}

TEST(RotateBlit, EmptySourcesDrawNothing) {
    const Buffer source = patterned(4, 4);
    Buffer d(6, 6, 0xFF000000u);
    // A size of 1 along either axis counts as empty here, as the check below requires.
    skinner::rotate_blit(d.view, source.view, {3, 3}, {1, 1}, {1, 4}, {0, 0}, 0.0, false, false);
    skinner::rotate_blit(d.view, source.view, {3, 3}, {1, 1}, {4, 1}, {0, 0}, 0.0, false, false);
    // A default PixelView has no pixels; the calls below use it as the source and then as the
    // destination.
    const PixelView none;
    skinner::rotate_blit(d.view, none, {3, 3}, {0, 0}, {4, 4}, {0, 0}, 0.0, true, false);
    skinner::rotate_blit(none, source.view, {3, 3}, {0, 0}, {4, 4}, {0, 0}, 0.0, true, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(d.at(x, y), 0xFF000000u);
}

}  // namespace
