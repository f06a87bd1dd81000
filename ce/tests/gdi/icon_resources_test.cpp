// Module icon resources: icon handles that draw the resource's own pixels.
#include <climits>
#include <cstring>
#include <functional>

#include "ce/module.h"
#include "ce/shell.h"
#include "gdi_fixture.h"

namespace gditest {
namespace {

constexpr std::uint32_t kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00;

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The bytes of a top-down .bmp file: file header, an information header of
// `header` bytes (40, or 56 holding the masks), `extra` (colour table) and rows.
std::vector<std::uint8_t> bmp(int w, int h, int bpp, std::uint32_t header, std::uint32_t compression,
                              const std::vector<std::uint8_t>& extra, const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> b{'B', 'M'};
    const std::uint32_t offset = 14 + header + std::uint32_t(extra.size());
    put32(b, offset + std::uint32_t(rows.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, header);
    put32(b, std::uint32_t(w));
    put32(b, std::uint32_t(-h));
    put16(b, 1);
    put16(b, std::uint32_t(bpp));
    put32(b, compression);
    put32(b, std::uint32_t(rows.size()));
    for (int i = 0; i < 4; ++i) put32(b, 0);
    if (header == 56)
        for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put32(b, m);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A 32-bit picture with an alpha channel; `pixel` gives 0xAARRGGBB.
std::vector<std::uint8_t> bmp32(int size, const std::function<std::uint32_t(int, int)>& pixel) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) put32(rows, pixel(x, y));
    return bmp(size, size, 32, 56, 3 /* BI_BITFIELDS */, {}, rows);
}

// A 24-bit picture of one colour (0x00RRGGBB), without alpha.
std::vector<std::uint8_t> bmp24(int size, std::uint32_t color) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            rows.push_back(std::uint8_t(color));
            rows.push_back(std::uint8_t(color >> 8));
            rows.push_back(std::uint8_t(color >> 16));
        }
        while (rows.size() % 4) rows.push_back(0);
    }
    return bmp(size, size, 24, 40, 0, {}, rows);
}

// A black-and-white mask; `clear` says which pixels are 1 (white, transparent).
std::vector<std::uint8_t> bmp1(int size, const std::function<bool(int, int)>& clear) {
    const std::vector<std::uint8_t> table{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    std::vector<std::uint8_t> rows;
    const int stride = (size + 31) / 32 * 4;
    for (int y = 0; y < size; ++y) {
        std::vector<std::uint8_t> row(std::size_t(stride), 0);
        for (int x = 0; x < size; ++x)
            if (clear(x, y)) row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return bmp(size, size, 1, 40, 0, table, rows);
}

// The test icon: red at 16 pixels with a transparent 4x4 corner (through a mask),
// green at 32 with a transparent 8x8 corner (through alpha), so the colour shows
// which size was taken.
IconResource test_icon() {
    IconResource r;
    r.images.push_back({bmp24(16, kRed), bmp1(16, [](int x, int y) { return x < 4 && y < 4; })});
    r.images.push_back(
        {bmp32(32, [](int x, int y) { return x < 8 && y < 8 ? 0x00FFFFFFu : 0xFF000000u | kGreen; }), {}});
    return r;
}

// Resource ids of the test module.
constexpr int kIcon = 101, kCorrupt = 102, kOpaque = 103, kBitmap = 201;

class IconResourceTest : public GdiTest {
protected:
    void SetUp() override {
        DllImage art;
        art.resources[{RT_GROUP_ICON, kIcon}] = test_icon();
        IconResource corrupt;
        corrupt.images.push_back({{'B', 'M', 1, 2, 3}, {}});
        art.resources[{RT_GROUP_ICON, kCorrupt}] = corrupt;
        art.resources[{RT_GROUP_ICON, kOpaque}] = IconResource{{{bmp24(32, kGreen), {}}}};
        std::vector<std::uint8_t> rows;
        for (int i = 0; i < 2; ++i) put32(rows, 0x00FF0000);
        art.resources[{RT_BITMAP, kBitmap}] = BitmapResource{bmp(2, 1, 32, 40, 0, {}, rows)};
        device().install_dll(u"\\Windows\\art.dll", std::move(art));
        device().install_dll(u"\\Windows\\plain.dll", DllImage{});
    }
};

// What the icon leaves on a blue canvas of its own size: (corner, middle).
std::pair<std::uint32_t, std::uint32_t> drawn(HICON icon, int size) {
    Canvas c(size, size, RGB(0, 0, 255));
    EXPECT_TRUE(draw_icon_ex(c.dc, 0, 0, icon, size, size, 0, 0, DI_NORMAL));
    return {c.at(0, 0), c.at(size / 2, size / 2)};
}

TEST_F(IconResourceTest, ExtractedIconsDrawTheResourcePixelsThroughTheirMask) {
    run([] {
        ASSERT_EQ(get_system_metrics(SM_CXICON), 32);
        ASSERT_EQ(get_system_metrics(SM_CXSMICON), 16);
        EXPECT_EQ(extract_icon_ex(u"art.dll", -1, nullptr, nullptr, 0), 3u);
        for (int index : {0, -kIcon}) {
            HICON large = 0, small = 0;
            ASSERT_EQ(extract_icon_ex(u"\\Windows\\art.dll", index, &large, &small, 1), 1u) << index;
            EXPECT_EQ(drawn(large, 32), std::pair(kBlue, kGreen));
            EXPECT_EQ(drawn(small, 16), std::pair(kBlue, kRed));
            // draw_icon at the icon's own size, and the edge of the transparent corner.
            Canvas c(32, 32, RGB(0, 0, 255));
            EXPECT_TRUE(draw_icon(c.dc, 0, 0, large));
            EXPECT_EQ(c.at(7, 7), kBlue);
            EXPECT_EQ(c.at(8, 7), kGreen);
            EXPECT_EQ(c.at(31, 31), kGreen);
            EXPECT_TRUE(destroy_icon(large));
            EXPECT_TRUE(destroy_icon(small));
        }

        // Undecodable bytes give no icon; a resource that is no IconResource, and a
        // module without icons, the placeholder.
        HICON large = 1, small = 1;
        EXPECT_EQ(extract_icon_ex(u"art.dll", 1, &large, &small, 1), 0u);
        EXPECT_EQ(large, 0u);
        EXPECT_EQ(small, 0u);
        EXPECT_EQ(extract_icon_ex(u"art.dll", -kCorrupt, &large, nullptr, 1), 0u);
        EXPECT_EQ(extract_icon_ex(u"art.dll", INT_MIN, &large, nullptr, 1), 0u);  // no such id
        HICON three[3] = {};
        EXPECT_EQ(extract_icon_ex(u"art.dll", 0, three, nullptr, 3),
                  2u);  // the corrupt one left out
        EXPECT_NE(three[0], 0u);
        EXPECT_EQ(three[1], 0u);
        EXPECT_EQ(drawn(three[2], 32), std::pair(kGreen, kGreen));  // opaque: no mask, no alpha

        ASSERT_EQ(extract_icon_ex(u"plain.dll", 0, &large, &small, 1), 1u);
        const auto [corner, middle] = drawn(large, 32);
        EXPECT_EQ(corner, kBlue);
        EXPECT_NE(middle, kBlue);
        EXPECT_NE(middle, kGreen);

        // The shell's file information shows a module's first icon.
        SHFILEINFO info;
        ASSERT_NE(sh_get_file_info(u"\\Windows\\art.dll", 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON), 0u);
        EXPECT_EQ(drawn(info.hIcon, 16), std::pair(kBlue, kRed));
    });
}

TEST_F(IconResourceTest, ImageListsKeepTheMask) {
    run([] {
        HICON large = 0;
        ASSERT_EQ(extract_icon_ex(u"art.dll", 0, &large, nullptr, 1), 1u);
        HIMAGELIST list = image_list_create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1);
        ASSERT_EQ(image_list_add_icon(list, large), 0);
        Canvas c(16, 16, RGB(0, 0, 255));
        EXPECT_TRUE(image_list_draw(list, 0, c.dc, 0, 0, ILD_TRANSPARENT));
        EXPECT_EQ(c.at(3, 3), kBlue);  // the 8x8 corner halved
        EXPECT_EQ(c.at(4, 4), kGreen);
        EXPECT_TRUE(image_list_destroy(list));
    });
}

TEST_F(IconResourceTest, LoadIconAndLoadImageTakeTheNearestSize) {
    run([] {
        HINSTANCE art = load_library(u"art.dll");
        ASSERT_NE(art, 0u);
        EXPECT_EQ(drawn(load_icon(art, kIcon), 32), std::pair(kBlue, kGreen));

        struct Case {
            int cx, cy;
            UINT flags;
            int size;  // of the icon made
            std::uint32_t color;
        };
        const Case cases[] = {
            {16, 16, 0, 16, kRed},
            {20, 20, 0, 20, kRed},               // the 16 scaled up
            {28, 28, 0, 28, kGreen},             // the 32 scaled down
            {0, 0, 0, 16, kRed},                 // the first size as it is
            {0, 0, LR_DEFAULTSIZE, 32, kGreen},  // the system's size
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.cx);
            HICON icon = load_image(art, kIcon, IMAGE_ICON, k.cx, k.cy, k.flags);
            ASSERT_NE(icon, 0u);
            Canvas c(k.size + 1, k.size + 1, RGB(0, 0, 255));
            EXPECT_TRUE(draw_icon(c.dc, 0, 0, icon));
            EXPECT_EQ(c.at(0, 0), kBlue);
            EXPECT_EQ(c.at(k.size - 1, k.size - 1), k.color);
            EXPECT_EQ(c.at(k.size, k.size), kBlue);  // the icon's own size
        }

        EXPECT_EQ(load_icon(art, kCorrupt), 0u);
        EXPECT_EQ(get_last_error(), ERROR_BAD_FORMAT);
        EXPECT_EQ(load_image(art, kCorrupt, IMAGE_ICON, 16, 16, 0), 0u);
        EXPECT_EQ(load_image(art, 999, IMAGE_ICON, 16, 16, 0), 0u);
        EXPECT_EQ(get_last_error(), 1814u);
        EXPECT_EQ(load_image(art, kIcon, IMAGE_CURSOR, 16, 16, 0), 0u);

        // Bitmaps, stretched when a size is given.
        for (auto [cx, cy, w, h] : {std::tuple(0, 0, 2, 1), std::tuple(4, 3, 4, 3)}) {
            const HBITMAP b = load_image(art, kBitmap, IMAGE_BITMAP, cx, cy, 0);
            BITMAP bm;
            ASSERT_NE(get_object(b, sizeof bm, &bm), 0);
            EXPECT_EQ(std::pair(int(bm.bmWidth), int(bm.bmHeight)), std::pair(w, h));
            HDC dc = create_compatible_dc(0);
            select_object(dc, b);
            EXPECT_EQ(get_pixel(dc, w - 1, h - 1), RGB(255, 0, 0));
            delete_dc(dc);
            delete_object(b);
        }
    });
}

// Bytes from outside that must give no icon, and must not crash.
TEST_F(GdiTest, BadIconBytesGiveNoIcon) {
    std::vector<std::uint8_t> good = bmp24(16, kRed);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 40);
    std::vector<std::uint8_t> huge = bmp24(16, kRed);
    huge[18] = 0x01;  // width 272: more than an icon may be
    huge[19] = 0x01;
    const std::vector<IconResource> bad = {
        IconResource{},                                                   // no sizes at all
        IconResource{{{truncated, {}}}},                                  // truncated picture
        IconResource{{{good, bmp1(8, [](int, int) { return false; })}}},  // mask of another size
        IconResource{{{good, truncated}}},                                // truncated mask
        IconResource{{{huge, {}}}},                                       // too large
        IconResource{{{{}, {}}}},                                         // empty bytes
    };
    DllImage art;
    for (std::size_t i = 0; i < bad.size(); ++i) art.resources[{RT_GROUP_ICON, int(i + 1)}] = bad[i];
    // A corrupt size next to a good one: the good one serves every size.
    art.resources[{RT_GROUP_ICON, 99}] = IconResource{{{truncated, {}}, {good, {}}}};
    device().install_dll(u"\\Windows\\bad.dll", std::move(art));
    run([&] {
        HINSTANCE module = load_library(u"bad.dll");
        for (std::size_t i = 0; i < bad.size(); ++i) {
            SCOPED_TRACE(i);
            const int id = int(i + 1);
            EXPECT_EQ(load_icon(module, id), 0u);
            HICON small = 1;
            EXPECT_EQ(extract_icon_ex(u"bad.dll", -id, nullptr, &small, 1), 0u);
            EXPECT_EQ(small, 0u);
        }
        EXPECT_EQ(drawn(load_icon(module, 99), 32), std::pair(kRed, kRed));
    });
}

}  // namespace
}  // namespace gditest
