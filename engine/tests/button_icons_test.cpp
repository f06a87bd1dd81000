// The event table's button pictures: one 16x16 picture per button, taken from the
// button's icon module or, when the device lacks it, from the shell's icon for a
// file of its type.
#include <functional>
#include <set>

#include "ce/gdi.h"
#include "ce/module.h"
#include "ce/shell.h"
#include "engine/button_settings_db.h"
#include "engine/registry_node.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;
using ce::COLORREF;
using ce::HDC;
using ce::HICON;
using ce::HIMAGELIST;

constexpr COLORREF kBackground = ce::RGB(255, 0, 255);
using Picture = std::vector<COLORREF>;

// What `draw` leaves on a 16x16 memory bitmap filled with kBackground.
Picture picture(const std::function<void(HDC)>& draw) {
    HDC dc = ce::create_compatible_dc(0);
    ce::HBITMAP bitmap = ce::create_bitmap(16, 16, 1, 32, nullptr);
    ce::HGDIOBJ old = ce::select_object(dc, bitmap);
    ce::HBRUSH brush = ce::create_solid_brush(kBackground);
    const ce::RECT all{0, 0, 16, 16};
    ce::fill_rect(dc, &all, brush);
    draw(dc);
    Picture out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) out.push_back(ce::get_pixel(dc, x, y));
    ce::select_object(dc, old);
    ce::delete_object(brush);
    ce::delete_object(bitmap);
    ce::delete_dc(dc);
    return out;
}

Picture list_picture(HIMAGELIST list, int index) {
    return picture([&](HDC dc) { EXPECT_TRUE(ce::image_list_draw(list, index, dc, 0, 0, ce::ILD_TRANSPARENT)); });
}

// The module's own small icon, drawn straight from the shell.
Picture module_picture(std::u16string_view module, int index) {
    HICON icon = 0;
    EXPECT_EQ(ce::extract_icon_ex(module, index, nullptr, &icon, 1), 1u) << ce::to_utf8(module);
    const Picture out = picture([&](HDC dc) { ce::draw_icon_ex(dc, 0, 0, icon, 16, 16, 0, 0, ce::DI_NORMAL); });
    ce::destroy_icon(icon);
    return out;
}

// The shell's icon for any file of that name's type.
Picture file_type_picture(std::u16string_view path) {
    ce::SHFILEINFO info;
    const ce::UINT flags = ce::SHGFI_ICON | ce::SHGFI_SMALLICON | ce::SHGFI_USEFILEATTRIBUTES;
    EXPECT_NE(ce::sh_get_file_info(path, ce::FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags), 0u);
    const Picture out = picture([&](HDC dc) { ce::draw_icon_ex(dc, 0, 0, info.hIcon, 16, 16, 0, 0, ce::DI_NORMAL); });
    ce::destroy_icon(info.hIcon);
    return out;
}

bool has_ink(const Picture& p) {
    return std::any_of(p.begin(), p.end(), [](COLORREF c) { return c != kBackground; });
}

bool list_alive(HIMAGELIST list) { return ce::image_list_get_icon_size(list, nullptr, nullptr) != 0; }

using ButtonIconsTest = kltest::StandardDeviceTest;

TEST_F(ButtonIconsTest, LoadedTableHasEachButtonsIconInItsPlace) {
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        HIMAGELIST previous = 0;
        // First from the platform's button list, then from the tree that load wrote.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(db.Load(&root));
            const EventTable& events = *db.Events();
            const HIMAGELIST list = events.ImageList();
            ASSERT_NE(list, 0u);
            // Reloading drops the old list.
            if (previous) {
                EXPECT_FALSE(list_alive(previous));
            }
            previous = list;
            int cx = 0, cy = 0;
            ASSERT_TRUE(ce::image_list_get_icon_size(list, &cx, &cy));
            EXPECT_EQ(cx, 16);
            EXPECT_EQ(cy, 16);

            ASSERT_EQ(events.Records().size(), 5u);  // the device's five buttons
            EXPECT_EQ(ce::image_list_get_image_count(list), int(events.Records().size()));
            std::set<std::int32_t> places;
            std::set<Picture> distinct;
            for (const auto& [code, record] : events.Records()) {
                SCOPED_TRACE(code);
                ASSERT_GE(record.image_index, 0);
                EXPECT_EQ(events.ImageIndex(code), record.image_index);
                places.insert(record.image_index);
                const Picture own = module_picture(record.icon_module, record.icon_index);
                EXPECT_EQ(list_picture(list, record.image_index), own);
                distinct.insert(own);
            }
            EXPECT_EQ(places.size(), events.Records().size());
            EXPECT_GT(distinct.size(), 1u);  // otherwise the pictures could not tell a wrong place
        }
        EXPECT_EQ(db.Events()->ImageIndex(0x42), -1);  // no such button
    });
}

TEST_F(ButtonIconsTest, IconsTheDeviceLacksGetAPlaceholder) {
    device().install_dll(u"\\Windows\\buttonart.dll", [] {
        ce::DllImage art;
        for (int id : {101, 102, 103}) art.resources[{ce::RT_GROUP_ICON, id}] = 0;
        return art;
    }());
    run([] {
        struct Case {
            const char16_t* module;
            std::int32_t index;
        };
        const Case cases[] = {
            {u"\\Windows\\nosuch.dll", 0},      // no such module
            {u"\\Windows\\buttonart.dll", 7},   // only three icons
            {u"\\Windows\\buttonart.dll", -5},  // no such resource id
            {u"", 0},                           // no module at all
            {u"shellres.96.dll", -5},           // a bare name the device lacks
        };
        HIMAGELIST list = 0;
        {
            EventTable events;
            for (std::size_t i = 0; i < std::size(cases); ++i)
                events.SetIcon(DWORD(i), cases[i].module, cases[i].index);
            list = events.ImageList();
            ASSERT_EQ(ce::image_list_get_image_count(list), int(std::size(cases)));
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                SCOPED_TRACE(ce::to_utf8(cases[i].module));
                EXPECT_EQ(events.ImageIndex(DWORD(i)), int(i));
                EXPECT_TRUE(has_ink(list_picture(list, int(i))));
            }

            // A bare name is the module in \Windows; a new icon takes the button's old place.
            // (An icon that a placeholder for the bare name would not look like.)
            const Picture unresolved = file_type_picture(u"buttonart.dll");
            int art = 0;
            while (art < 3 && module_picture(u"\\Windows\\buttonart.dll", art) == unresolved) ++art;
            ASSERT_LT(art, 3);
            events.SetIcon(0, u"buttonart.dll", art);
            EXPECT_EQ(events.ImageIndex(0), 0);
            EXPECT_EQ(ce::image_list_get_image_count(list), int(std::size(cases)));
            EXPECT_EQ(list_picture(list, 0), module_picture(u"\\Windows\\buttonart.dll", art));
            events.SetIcon(1, u"\\Windows\\buttonart.dll", -103);
            EXPECT_EQ(list_picture(list, 1), module_picture(u"\\Windows\\buttonart.dll", -103));

            events.Clear();
            EXPECT_FALSE(list_alive(list));
            EXPECT_EQ(events.ImageIndex(0), -1);
            events.SetIcon(9, u"\\Windows\\nosuch.dll", 0);  // a fresh list, from its first place
            EXPECT_EQ(events.ImageIndex(9), 0);
            list = events.ImageList();
        }
        EXPECT_FALSE(list_alive(list));  // destroyed with the table
    });
}

}  // namespace

}  // namespace engine
