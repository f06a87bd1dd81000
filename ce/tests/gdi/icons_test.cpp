// Icons and image lists.
#include "ce/shell.h"
#include "gdi_fixture.h"

namespace gditest {
namespace {

// A 4x4 icon: red on the left, transparent on the right.
HICON half_icon() {
    // Mask rows are word aligned, two bytes each; 0x30 sets x = 2 and 3, so those columns are
    // transparent.
    const std::uint8_t mask_bits[] = {0x30, 0, 0x30, 0, 0x30, 0, 0x30, 0};
    HBITMAP mask = create_bitmap(4, 4, 1, 1, mask_bits);
    Canvas color(4, 4, RGB(255, 0, 0));
    RECT right{2, 0, 4, 4};
    fill_rect(color.dc, &right, HBRUSH(get_stock_object(BLACK_BRUSH)));
    ICONINFO ii;
    ii.hbmMask = mask;
    ii.hbmColor = color.dib.bitmap;
    // `color` deletes its DIB on return, so the later draws pass only if the icon also copies the
    // colour bitmap.
    HICON icon = create_icon_indirect(&ii);
    delete_object(mask);  // the icon keeps its own copy
    return icon;
}

TEST_F(GdiTest, IconsDrawThroughTheirMask) {
    run([] {
        HICON icon = half_icon();
        ASSERT_NE(icon, 0u);
        Canvas c(8, 8, RGB(0, 0, 255));
        EXPECT_TRUE(draw_icon(c.dc, 0, 0, icon));
        EXPECT_EQ(c.at(1, 1), 0xFF0000u);
        EXPECT_EQ(c.at(3, 1), 0x0000FFu);
        // Drawn 8 wide, each source column covers two: x = 3 reads source column 1 (red), x = 5
        // reads column 2 (transparent).
        EXPECT_TRUE(draw_icon_ex(c.dc, 0, 4, icon, 8, 4, 0, 0, DI_NORMAL));  // scaled
        EXPECT_EQ(c.at(3, 5), 0xFF0000u);
        EXPECT_EQ(c.at(5, 5), 0x0000FFu);
        EXPECT_TRUE(destroy_icon(icon));
        // The handle is stale after destroy_icon.
        EXPECT_FALSE(draw_icon(c.dc, 0, 0, icon));

        // The shell's icons draw as placeholders with transparent corners.
        HICON hand = load_icon(0, IDI_HAND);
        Canvas big(32, 32, RGB(0, 0, 255));
        EXPECT_TRUE(draw_icon(big.dc, 0, 0, hand));
        EXPECT_EQ(big.at(0, 0), 0x0000FFu);
        EXPECT_NE(big.at(16, 16), 0x0000FFu);
        ICONINFO bad;
        EXPECT_EQ(create_icon_indirect(&bad), 0u);
    });
}

TEST_F(GdiTest, ImageListsAddRemoveReplaceCopyAndDraw) {
    run([] {
        HIMAGELIST list = image_list_create(2, 2, ILC_MASK | ILC_COLOR32, 4, 4);
        ASSERT_NE(list, 0u);
        // Three 2x2 pictures: red, green, and blue with a magenta (transparent) column.
        Canvas strip(6, 2, RGB(255, 0, 0));
        RECT g{2, 0, 4, 2}, b{4, 0, 6, 2}, key{5, 0, 6, 2};
        fill_rect(strip.dc, &g, create_solid_brush(RGB(0, 255, 0)));
        fill_rect(strip.dc, &b, create_solid_brush(RGB(0, 0, 255)));
        fill_rect(strip.dc, &key, create_solid_brush(RGB(255, 0, 255)));
        // The 6-wide strip splits into three 2x2 images from index 0; magenta becomes transparent.
        EXPECT_EQ(image_list_add_masked(list, strip.dib.bitmap, RGB(255, 0, 255)), 0);
        EXPECT_EQ(image_list_get_image_count(list), 3);

        auto drawn = [&](int index) {
            // The 0x090909 fill shows through transparent pixels.
            Canvas c(2, 2, RGB(9, 9, 9));
            EXPECT_TRUE(image_list_draw(list, index, c.dc, 0, 0, ILD_TRANSPARENT));
            return std::pair(c.at(0, 0), c.at(1, 0));
        };
        EXPECT_EQ(drawn(2), std::pair(0x0000FFu, 0x090909u));
        // ILCF_SWAP exchanges images 0 and 1: green is now first, red second.
        EXPECT_TRUE(image_list_copy(list, 0, list, 1, ILCF_SWAP));
        EXPECT_EQ(drawn(0).first, 0x00FF00u);
        EXPECT_EQ(drawn(1).first, 0xFF0000u);
        // Removal shifts the rest down: red moves to 0, blue to 1.
        EXPECT_TRUE(image_list_remove(list, 0));
        EXPECT_EQ(image_list_get_image_count(list), 2);
        EXPECT_EQ(drawn(0).first, 0xFF0000u);
        EXPECT_EQ(drawn(1).first, 0x0000FFu);

        HICON icon = half_icon();
        EXPECT_EQ(image_list_add_icon(list, icon), 2);
        EXPECT_EQ(drawn(2), std::pair(0xFF0000u, 0x090909u));  // 4x4 icon fitted to 2x2
        EXPECT_EQ(image_list_replace_icon(list, 0, icon), 0);
        // Index 7 is past the three images, so the result is -1.
        EXPECT_EQ(image_list_replace_icon(list, 7, icon), -1);
        // Image 1 is replaced from the strip, whose left edge is red; 0 means no mask.
        EXPECT_TRUE(image_list_replace(list, 1, strip.dib.bitmap, 0));
        EXPECT_EQ(drawn(1).first, 0xFF0000u);

        Canvas c(2, 2);
        // Only indexes 0 to 2 exist.
        EXPECT_FALSE(image_list_draw(list, 3, c.dc, 0, 0, ILD_NORMAL));
        // A handle that names no bitmap is refused with -1.
        EXPECT_EQ(image_list_add(list, 0x7FFFFFF0u, 0), -1);
        // Index -1 removes every image.
        EXPECT_TRUE(image_list_remove(list, -1));
        EXPECT_EQ(image_list_get_image_count(list), 0);
        EXPECT_TRUE(image_list_destroy(list));
        // A destroyed list reports no images, and destroying it again fails.
        EXPECT_EQ(image_list_get_image_count(list), 0);
        EXPECT_FALSE(image_list_destroy(list));
        // A zero image width creates no list.
        EXPECT_EQ(image_list_create(0, 16, 0, 1, 1), 0u);
    });
}

}  // namespace
}  // namespace gditest
