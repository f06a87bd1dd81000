// Raster operations, format conversions, stretching and clipping through DCs.
#include "gdi_fixture.h"

namespace gditest {
namespace {

TEST_F(GdiTest, EachRasterOperationWorksBitwiseOnWholePixels) {
    // D, S and P are the destination, source and brush colours; SRCAND, for example, gives
    // 0x3C5AA5 & 0xF0CC0A = 0x304800 (3C&F0=30, 5A&CC=48, A5&0A=00).
    constexpr std::uint32_t D = 0x00F0CC0A, S = 0x003C5AA5, P = 0x0000FF33;
    struct Case {
        DWORD rop;
        std::uint32_t want;
    };
    // Results built with ~ are cut to 24 bits because Dib::at drops the top byte.
    const Case cases[] = {
        {SRCCOPY, S},
        {SRCAND, S & D},
        {SRCPAINT, S | D},
        {SRCINVERT, S ^ D},
        {SRCERASE, S & ~D & 0xFFFFFF},
        {NOTSRCCOPY, ~S & 0xFFFFFF},
        {MERGECOPY, S & P},
        {MERGEPAINT, (~S | D) & 0xFFFFFF},
        {PATCOPY, P},
        {PATINVERT, P ^ D},
        {DSTINVERT, ~D & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    run([&] {
        Canvas src(1, 1, RGB(0x3C, 0x5A, 0xA5));
        for (const Case& c : cases) {
            Canvas dst(1, 1, RGB(0xF0, 0xCC, 0x0A));
            HBRUSH brush = create_solid_brush(RGB(0x00, 0xFF, 0x33));
            HGDIOBJ old = select_object(dst.dc, brush);
            EXPECT_TRUE(bit_blt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop));
            EXPECT_EQ(dst.at(0, 0), c.want) << std::hex << c.rop;
            // The brush leaves the DC before deletion, since deleting a selected object fails.
            select_object(dst.dc, old);
            EXPECT_TRUE(delete_object(brush));
        }
        // pat_blt refuses operations that need a source.
        Canvas dst(1, 1);
        EXPECT_FALSE(pat_blt(dst.dc, 0, 0, 1, 1, SRCCOPY));
        EXPECT_TRUE(pat_blt(dst.dc, 0, 0, 1, 1, BLACKNESS));
        EXPECT_EQ(dst.at(0, 0), 0u);
    });
}

TEST_F(GdiTest, MaskThenImageLeavesTheBackgroundWhereTheMaskIsWhite) {
    run([] {
        // Mask rows (word aligned): 1 = white = transparent. Left half opaque.
        const std::uint8_t mask_bits[] = {0x30, 0, 0x30, 0, 0x30, 0, 0x30, 0};  // x = 2, 3 white
        HBITMAP mask = create_bitmap(4, 4, 1, 1, mask_bits);
        ASSERT_NE(mask, 0u);
        HDC mdc = create_compatible_dc(0);
        select_object(mdc, mask);

        Canvas image(4, 4, RGB(255, 0, 0));  // the picture: red, black where transparent
        RECT right{2, 0, 4, 4};
        fill_rect(image.dc, &right, HBRUSH(get_stock_object(BLACK_BRUSH)));

        Canvas screen(4, 4, RGB(0, 0, 255));
        // The mono mask converts through the destination's colours: with the defaults, 0 bits are
        // black and clear the blue, while 1 bits are white and keep it.
        EXPECT_TRUE(bit_blt(screen.dc, 0, 0, 4, 4, mdc, 0, 0, SRCAND));
        // OR adds red where the mask cleared; black adds nothing, so the right half stays
        // 0x0000FF.
        EXPECT_TRUE(bit_blt(screen.dc, 0, 0, 4, 4, image.dc, 0, 0, SRCPAINT));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(screen.at(x, y), x < 2 ? 0xFF0000u : 0x0000FFu) << x << "," << y;
        delete_dc(mdc);
        EXPECT_TRUE(delete_object(mask));
    });
}

TEST_F(GdiTest, MonochromeConvertsWithTheDcColours) {
    run([] {
        // 0x80 makes pixel 0 a 1 and pixel 1 a 0; the zero byte pads the row to a word.
        const std::uint8_t bits[] = {0x80, 0};  // one row: 1 0
        HBITMAP mono = create_bitmap(2, 1, 1, 1, bits);
        HDC mdc = create_compatible_dc(0);
        select_object(mdc, mono);
        Canvas color(2, 1);
        // Mono onto colour: 0 bits take the text colour, 1 bits the background.
        set_text_color(color.dc, RGB(255, 0, 0));
        set_bk_color(color.dc, RGB(0, 0, 255));
        ASSERT_TRUE(bit_blt(color.dc, 0, 0, 2, 1, mdc, 0, 0, SRCCOPY));
        EXPECT_EQ(color.at(0, 0), 0x0000FFu);
        EXPECT_EQ(color.at(1, 0), 0xFF0000u);
        // Colour onto mono: the source's background colour becomes white, the rest black.
        set_bk_color(color.dc, RGB(255, 0, 0));
        ASSERT_TRUE(bit_blt(mdc, 0, 0, 2, 1, color.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(get_pixel(mdc, 0, 0), RGB(0, 0, 0));
        EXPECT_EQ(get_pixel(mdc, 1, 0), RGB(255, 255, 255));
        // A fresh memory DC is monochrome, and so are bitmaps compatible with it.
        HDC fresh = create_compatible_dc(0);
        HBITMAP compat = create_compatible_bitmap(fresh, 8, 8);
        BITMAP bm;
        ASSERT_EQ(get_object(compat, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmBitsPixel, 1);
        delete_dc(fresh);
        delete_dc(mdc);
        delete_object(compat);
        delete_object(mono);
    });
}

TEST_F(GdiTest, StretchAndSourceReadsClippedToTheSource) {
    run([] {
        Canvas src(2, 2);
        set_pixel(src.dc, 0, 0, RGB(255, 0, 0));
        set_pixel(src.dc, 1, 0, RGB(0, 255, 0));
        set_pixel(src.dc, 0, 1, RGB(0, 0, 255));
        set_pixel(src.dc, 1, 1, RGB(0, 0, 0));
        Canvas dst(4, 4);
        // Doubling maps destination (x, y) to source (x/2, y/2): (3, 1) reads (1, 0), which is
        // green.
        ASSERT_TRUE(stretch_blt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
        const std::uint32_t want[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0x000000}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), want[y / 2][x / 2]) << x << "," << y;

        // A source box partly outside the source leaves those destination pixels alone.
        Canvas dst2(3, 1, RGB(9, 9, 9));
        // Destination x = 1 and 2 would read source columns 2 and 3, past its width of 2.
        ASSERT_TRUE(bit_blt(dst2.dc, 0, 0, 3, 1, src.dc, 1, 0, SRCCOPY));
        EXPECT_EQ(dst2.at(0, 0), 0x00FF00u);
        EXPECT_EQ(dst2.at(1, 0), 0x090909u);
        EXPECT_EQ(dst2.at(2, 0), 0x090909u);
    });
}

TEST_F(GdiTest, ClipRegionsStopFillsBlitsAndShapes) {
    run([] {
        Canvas c(6, 6);
        Canvas red(6, 6, RGB(255, 0, 0));
        HBRUSH black = HBRUSH(get_stock_object(BLACK_BRUSH));
        RECT all{0, 0, 6, 6};
        // Cutting 2..4 out of the 1..5 rectangle leaves a ring, hence COMPLEXREGION.
        EXPECT_EQ(intersect_clip_rect(c.dc, 1, 1, 5, 5), SIMPLEREGION);
        EXPECT_EQ(exclude_clip_rect(c.dc, 2, 2, 4, 4), COMPLEXREGION);
        // Right and bottom edges are exclusive: (5,5) is outside the ring, and (2,2) is in its
        // hole.
        fill_rect(c.dc, &all, black);
        EXPECT_EQ(c.at(0, 0), 0xFFFFFFu);
        EXPECT_EQ(c.at(1, 1), 0u);
        EXPECT_EQ(c.at(2, 2), 0xFFFFFFu);
        EXPECT_EQ(c.at(5, 5), 0xFFFFFFu);
        RECT box;
        EXPECT_EQ(get_clip_box(c.dc, &box), COMPLEXREGION);
        EXPECT_EQ(box.left, 1);
        EXPECT_EQ(box.right, 5);

        HRGN rgn = create_rect_rgn(0, 0, 3, 6);
        // The region replaces the ring instead of intersecting it, so (2,2) in the old hole turns
        // red.
        EXPECT_EQ(select_clip_rgn(c.dc, rgn), SIMPLEREGION);
        EXPECT_TRUE(delete_object(rgn));  // the DC keeps a copy
        bit_blt(c.dc, 0, 0, 6, 6, red.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(c.at(2, 2), 0xFF0000u);
        EXPECT_EQ(c.at(3, 2), 0xFFFFFFu);
        // The outline's column x = 5 is clipped away, leaving (5,0) white; (0,5) on the left edge
        // turns black.
        rectangle(c.dc, 0, 0, 6, 6);  // black pen, white brush
        EXPECT_EQ(c.at(5, 0), 0xFFFFFFu);
        EXPECT_EQ(c.at(0, 5), 0u);

        EXPECT_EQ(select_clip_rgn(c.dc, 0), SIMPLEREGION);
        fill_rect(c.dc, &all, black);
        EXPECT_EQ(c.at(5, 5), 0u);
    });
}

TEST_F(GdiTest, DibSectionBitsAreSharedWithDrawingInEveryDepth) {
    struct Case {
        int bpp;
        int height;  // negative: top-down
        std::vector<std::uint32_t> colors;
        DWORD compression;
        std::vector<DWORD> masks;
        // The bytes of the top row's first pixel after filling it red.
        std::vector<std::uint8_t> red;
    };
    // Each width-1 row pads to 4 bytes. Palette depths store red's index: 1 as the top bit, 2 in
    // the high nibble, 1 as a byte. 16 bpp BI_RGB is 5-5-5, so red is 0x7C00; the 5-6-5 masks make
    // it 0xF800; both are little-endian. 24 and 32 bpp store blue, green, red.
    const Case cases[] = {
        {1, 2, {0x000000, 0xFF0000}, BI_RGB, {}, {0x80}},
        {4, -2, {0x000000, 0x00FF00, 0xFF0000}, BI_RGB, {}, {0x20}},
        {8, 2, {0x000000, 0xFF0000}, BI_RGB, {}, {0x01}},
        {16, 2, {}, BI_RGB, {}, {0x00, 0x7C}},
        {16, -2, {}, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8}},
        {24, 2, {}, BI_RGB, {}, {0x00, 0x00, 0xFF}},
        {32, 2, {}, BI_RGB, {}, {0x00, 0x00, 0xFF}},
    };
    run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.bpp << " bpp, height " << c.height);
            Dib d = make_dib(1, c.height, c.bpp, c.colors, c.compression, c.masks);
            ASSERT_NE(d.bitmap, 0u);
            BITMAP bm;
            ASSERT_TRUE(get_object(d.bitmap, sizeof bm, &bm));
            EXPECT_EQ(bm.bmBits, d.bits);
            EXPECT_EQ(bm.bmBitsPixel, c.bpp);
            EXPECT_EQ(bm.bmWidthBytes, 4);
            HDC dc = create_compatible_dc(0);
            select_object(dc, d.bitmap);
            RECT top{0, 0, 1, 1};
            HBRUSH red = create_solid_brush(RGB(255, 0, 0));
            fill_rect(dc, &top, red);
            // Seen at once through the bits pointer, in the row the orientation says.
            const auto* row = static_cast<const std::uint8_t*>(d.bits) + (c.height > 0 ? 4 : 0);
            EXPECT_TRUE(std::equal(c.red.begin(), c.red.end(), row));
            // And a direct write is seen by the DC.
            std::memset(static_cast<std::uint8_t*>(d.bits) + (c.height > 0 ? 0 : 4), 0, 4);
            EXPECT_EQ(get_pixel(dc, 0, 1), RGB(0, 0, 0));
            EXPECT_EQ(get_pixel(dc, 0, 0), RGB(255, 0, 0));
            delete_dc(dc);
            delete_object(red);
            EXPECT_TRUE(delete_object(d.bitmap));
        }
        // Bad headers fail cleanly.
        EXPECT_EQ(make_dib(0, 1, 32).bitmap, 0u);
        EXPECT_EQ(make_dib(1, 1, 7).bitmap, 0u);
        EXPECT_EQ(make_dib(1, 1, 16, {}, BI_BITFIELDS, {1, 2, 3}).bitmap, 0u);
        // 100000 x 100000 pixels at 4 bytes is 40,000,000,000 bytes, beyond what 32 bits count.
        EXPECT_EQ(make_dib(100000, 100000, 32).bitmap, 0u);
    });
}

TEST_F(GdiTest, ObjectsSelectDeleteAndSaveRestore) {
    run([] {
        Canvas c(4, 4);
        HPEN red = create_pen(PS_SOLID, 1, RGB(255, 0, 0));
        HPEN old = select_object(c.dc, red);
        // A fresh DC holds the stock black pen.
        EXPECT_EQ(old, get_stock_object(BLACK_PEN));
        EXPECT_FALSE(delete_object(red));  // still selected
        EXPECT_EQ(select_object(c.dc, 0x7FFFFFF0u), 0u);
        // A bitmap is in one DC at a time.
        HDC other = create_compatible_dc(0);
        // The bitmap is still selected into c.dc.
        EXPECT_EQ(select_object(other, c.dib.bitmap), 0u);

        const int level = save_dc(c.dc);
        // The first save is level 1; a second restore_dc(-1) fails with nothing left to restore.
        EXPECT_EQ(level, 1);
        select_object(c.dc, get_stock_object(WHITE_PEN));
        set_text_color(c.dc, RGB(1, 2, 3));
        intersect_clip_rect(c.dc, 0, 0, 1, 1);
        EXPECT_TRUE(restore_dc(c.dc, -1));
        EXPECT_FALSE(restore_dc(c.dc, -1));
        EXPECT_EQ(get_current_object(c.dc, OBJ_PEN), red);
        EXPECT_EQ(get_text_color(c.dc), RGB(0, 0, 0));
        move_to_ex(c.dc, 0, 3, nullptr);
        line_to(c.dc, 4, 3);
        // y = 3 lies outside the 1x1 clip set after the save, and the pen is red again too.
        EXPECT_EQ(c.at(3, 3), 0xFF0000u);  // the clip went with the restore

        select_object(c.dc, old);
        EXPECT_TRUE(delete_object(red));
        EXPECT_FALSE(delete_object(red));  // a stale handle
        // `red` is deleted and was never a DC, so the result is CLR_INVALID.
        EXPECT_EQ(set_text_color(red, 0), CLR_INVALID);
        EXPECT_TRUE(delete_dc(other));
        EXPECT_FALSE(delete_dc(other));
        EXPECT_EQ(get_pixel(other, 0, 0), CLR_INVALID);
    });
}

}  // namespace
}  // namespace gditest

namespace gditest {
namespace {

// A 2x1 24-bit bottom-up BMP file: blue, then red.
std::vector<std::uint8_t> tiny_bmp() {
    // The file header is 'BM', size 62, with pixels at offset 54; then comes a 40-byte header:
    // width 2, height 1, 1 plane, 24 bits. 14 + 40 = 54, and 54 plus one 8-byte row is 62.
    std::vector<std::uint8_t> f = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                   0,   0,   0,  2, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24, 0};
    // The zeros left leave compression BI_RGB.
    f.resize(54, 0);
    // Two 3-byte pixels make 6, padded to 8.
    const std::uint8_t row[] = {255, 0, 0, 0, 0, 255, 0, 0};  // B,G,R per pixel, padded
    f.insert(f.end(), std::begin(row), std::end(row));
    return f;
}

TEST_F(GdiTest, LoadBitmapReadsTheModulesBmpResource) {
    ProgramImage image;
    image.resources[{RT_BITMAP, 7}] = BitmapResource{tiny_bmp()};
    image.resources[{RT_BITMAP, 8}] = BitmapResource{{'B', 'M', 1, 2}};
    COLORREF left = 0, right = 0;
    HBITMAP missing = 1, broken = 1;
    // The entry runs in the started process, where instance 0 means the program's own resources;
    // the results are read only after wait_process.
    image.entry = [&](Instance, std::u16string_view, int) {
        HBITMAP b = load_bitmap(0, 7);
        HDC dc = create_compatible_dc(0);
        select_object(dc, b);
        left = get_pixel(dc, 0, 0);
        right = get_pixel(dc, 1, 0);
        // Id 9 does not exist and id 8 is truncated; starting both at 1 shows the calls set 0.
        missing = load_bitmap(0, 9);
        broken = load_bitmap(0, 8);
        return 0;
    };
    device().install_program(u"\\bmp.exe", std::move(image));
    device().wait_process(device().start(u"\\bmp.exe"));
    EXPECT_EQ(left, RGB(0, 0, 255));
    EXPECT_EQ(right, RGB(255, 0, 0));
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(broken, 0u);
}

}  // namespace
}  // namespace gditest
