/*
 * Draws lines, polylines, rectangles, ellipses, pattern fills and single pixels onto a small white
 * image and compares the result pixel by pixel. Each Canvas owns an Image and a Surface over it.
 * Its rows() turns the picture into one string per row, so a whole drawing can be checked in one
 * comparison. pen_and_brush gives a solid ink pen of the chosen width and a solid green brush, so
 * outline pixels ('#') and fill pixels ('o') can be told apart. The cases cover left-out end
 * points, XOR drawing, thick pens, null pens, pattern origins, extreme coordinates and clip
 * regions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gfx/shapes.h"

namespace ce::gfx {
namespace {

// Three distinct colours let rows() tell the background, the pen output and the brush output
// apart; any other colour shows up as '?'.
constexpr Pixel kPaper = 0xFFFFFF, kInk = 0x000000, kFill = 0x00FF00;

struct Canvas {
    // image is declared before surface, so it is built first and Surface::over gets a finished
    // image; swapping the two declarations would reverse that order.
    Canvas(int w, int h) : image(w, h, kPaper), surface(Surface::over(image)) {}
    Image image;
    Surface surface;
    // The picture as rows of '.' (paper), '#' (ink), 'o' (fill), '?' (other).
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int y = 0; y < image.height; ++y) {
            std::string row;
            for (int x = 0; x < image.width; ++x) {
                Pixel p = image.at(x, y);
                row += p == kPaper ? '.' : p == kInk ? '#' : p == kFill ? 'o' : '?';
            }
            out.push_back(row);
        }
        return out;
    }
    // Counts over the whole pixel buffer, so every pixel is included whatever rows() shows.
    int count(Pixel p) const { return int(std::count(image.pixels.begin(), image.pixels.end(), p)); }
};

DrawContext pen_and_brush(int width = 1) {
    DrawContext ctx;
    ctx.pen = {Pen::Style::solid, kInk, width};
    ctx.brush = Brush::solid(kFill);
    return ctx;
}

// Each line stops one pixel short of its end point: (0,0)->(5,0) inks x 0..4 and leaves x 5 as
// paper, and (5,3)->(5,1) inks y 3 and 2 but not y 1.
TEST(Lines, LastPixelIsNotDrawn) {
    Canvas c(6, 4);
    DrawContext ctx = pen_and_brush();
    line(c.surface, {0, 0}, {5, 0}, ctx);
    line(c.surface, {0, 1}, {4, 3}, ctx);
    line(c.surface, {5, 3}, {5, 1}, ctx);
    EXPECT_EQ(c.rows(), (std::vector<std::string>{
                            "#####.",
                            "#.....",
                            ".##..#",
                            "...#.#",
                        }));
}

TEST(Lines, XorPolylineDrawsEachPixelOnceAndWidePensAreThick) {
    Canvas c(5, 5);
    DrawContext ctx = pen_and_brush();
    ctx.pen.color = 0xFFFFFF;  // white xor white = black
    ctx.rop2 = R2_XORPEN;
    // The last point repeats the first, so each corner is shared by two segments. Because each
    // segment leaves out its last pixel, every corner is XORed once and stays black, where a
    // second hit would turn it white again.
    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    polyline(c.surface, square, ctx);
    EXPECT_EQ(c.rows(), (std::vector<std::string>{"#####", "#...#", "#...#", "#...#", "#####"}));

    Canvas wide(12, 7);
    DrawContext thick = pen_and_brush(3);
    // A 3-pixel pen along y=3 covers rows 2 to 4; the checks keep to x 3..8, away from the line
    // ends.
    line(wide.surface, {2, 3}, {10, 3}, thick);
    for (int x = 3; x < 9; ++x) {
        EXPECT_EQ(wide.image.at(x, 1), kPaper);
        EXPECT_EQ(wide.image.at(x, 2), kInk);
        EXPECT_EQ(wide.image.at(x, 4), kInk);
        EXPECT_EQ(wide.image.at(x, 5), kPaper);
    }
}

TEST(Shapes, RectangleOutlineFillAndNullPen) {
    Canvas c(6, 5);
    // The right and bottom edges are exclusive: {0,0,5,4} puts the outline on x 0..4 and y 0..3
    // and fills the 3x2 inside.
    rectangle(c.surface, {0, 0, 5, 4}, pen_and_brush());
    EXPECT_EQ(c.rows(), (std::vector<std::string>{"#####.", "#ooo#.", "#ooo#.", "#####.", "......"}));

    Canvas wide(6, 6);
    // A 2-pixel pen keeps its outline inside the 6x6 box, leaving a 2x2 fill in the middle.
    rectangle(wide.surface, {0, 0, 6, 6}, pen_and_brush(2));
    EXPECT_EQ(wide.rows(), (std::vector<std::string>{"######", "######", "##oo##", "##oo##", "######", "######"}));

    Canvas bare(4, 4);
    DrawContext ctx = pen_and_brush();
    ctx.pen.style = Pen::Style::null;
    // With a null pen only the fill is drawn, and it stops one pixel short on the right and
    // bottom, so a 4x4 box fills 3x3.
    rectangle(bare.surface, {0, 0, 4, 4}, ctx);
    EXPECT_EQ(bare.rows(), (std::vector<std::string>{"ooo.", "ooo.", "ooo.", "...."}));
}

TEST(Shapes, EllipseIsSymmetricAndTouchesItsBox) {
    Canvas c(11, 9);
    ellipse(c.surface, {0, 0, 11, 9}, pen_and_brush());
    std::vector<std::string> rows = c.rows();
    // Each row must equal its own reverse and its mirror row (row y against row 8 - y), so the
    // ellipse is symmetric on both axes.
    for (int y = 0; y < 9; ++y) {
        std::string mirrored(rows[y].rbegin(), rows[y].rend());
        EXPECT_EQ(rows[y], mirrored);
        EXPECT_EQ(rows[y], rows[8 - y]);
    }
    // The top centre and left middle are ink, so the outline reaches the box; the centre is fill
    // and a corner stays paper.
    EXPECT_EQ(rows[0][5], '#');
    EXPECT_EQ(rows[4][0], '#');
    EXPECT_EQ(rows[4][5], 'o');
    EXPECT_EQ(rows[0][0], '.');
    // The outline is closed: every row of the ring starts with ink.
    for (const std::string& row : rows) EXPECT_EQ(row[row.find_first_not_of('.')], '#');
}

TEST(Shapes, PatternBrushTilesFromTheBrushOrigin) {
    auto checker = std::make_shared<Image>(2, 2);
    checker->pixels = {kInk, kFill, kFill, kPaper};
    Canvas c(5, 3);
    DrawContext ctx;
    ctx.brush_origin = {1, 0};
    // The pattern is indexed from the brush origin. Pixel (1,1) reads cell ((1-1)%2,(1-0)%2) =
    // (0,1), the third entry, kFill. Pixel (1,2) reads (0,0), kInk. That gives the 'o' and '#'
    // below.
    fill_rect(c.surface, {1, 1, 5, 3}, Brush::tiled(checker), ctx);
    EXPECT_EQ(c.rows(), (std::vector<std::string>{".....", ".o.o.", ".#o#o"}));
}

TEST(Shapes, CoordinatesFarOffTheSurfaceAreSafe) {
    constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
    Canvas c(4, 3);
    // The corners sit at INT_MIN and INT_MAX and the pen is INT_MAX wide; the checks expect the
    // fill to cover the canvas with no outline pixel on it.
    DrawContext ctx = pen_and_brush(kMax);
    line(c.surface, {kMin, 1}, {kMax, 1}, pen_and_brush());
    EXPECT_EQ(c.rows()[1], "####");
    ellipse(c.surface, {kMin, kMin, kMax, kMax}, ctx);
    rectangle(c.surface, {kMin, kMin, kMax, kMax}, ctx);
    // 12 is all 4x3 pixels, so the fill even paints over the ink line drawn along row 1.
    EXPECT_EQ(c.count(kFill), 12);  // the outlines lie far outside
}

TEST(Shapes, ClipRegionStopsEveryShape) {
    // A 10x10 region with the 4x4 square from (3,3) to (6,6) cut out.
    Region clip = Region({0, 0, 10, 10}).subtract(Region({3, 3, 7, 7}));
    DrawContext ctx = pen_and_brush(3);
    ctx.clip = &clip;
    Canvas c(10, 10);
    fill_rect(c.surface, {0, 0, 10, 10}, Brush::solid(kFill), ctx);
    rectangle(c.surface, {2, 2, 8, 8}, ctx);
    ellipse(c.surface, {1, 1, 9, 9}, ctx);
    line(c.surface, {0, 5}, {10, 5}, ctx);
    set_pixel(c.surface, 5, 5, kInk, ctx);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x) EXPECT_EQ(c.image.at(x, y), kPaper) << x << "," << y;
    // 16 is exactly the hole, so the shapes painted every pixel outside it and none inside.
    EXPECT_EQ(c.count(kPaper), 16);
}

}  // namespace
}  // namespace ce::gfx
