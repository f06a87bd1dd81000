// The shell's small program pictures in outres.dll, shellres.dll and tapres.dll, loaded
// as the task switcher loads them, and the count of icons a process still holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/module.h"
#include "ce/screenshot.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

// A resource module path, and the icon id within it that is passed to load_image.
struct TableIcon {
    const char16_t* module;
    int id;
};
// 14 icons from three modules. live_icon_count must equal this table's size.
constexpr TableIcon kIcons[] = {
    {u"\\Windows\\outres.dll", 10000},  {u"\\Windows\\outres.dll", 10001},  {u"\\Windows\\outres.dll", 10002},
    {u"\\Windows\\shellres.dll", 8306}, {u"\\Windows\\shellres.dll", 8308}, {u"\\Windows\\shellres.dll", 8310},
    {u"\\Windows\\shellres.dll", 8314}, {u"\\Windows\\shellres.dll", 8322}, {u"\\Windows\\shellres.dll", 8330},
    {u"\\Windows\\shellres.dll", 8332}, {u"\\Windows\\tapres.dll", 16321},  {u"\\Windows\\tapres.dll", 16322},
    {u"\\Windows\\tapres.dll", 16323},  {u"\\Windows\\tapres.dll", 16324},
};

class ProgramIconsTest : public kltest::DeviceTest {
protected:
    // The constructor switches the platform to Smartphone and reboots, so each test starts on a
    // Smartphone device.
    ProgramIconsTest() : DeviceTest(true) {
        config_.profile.platform = PlatformProfile::Platform::Smartphone;
        reboot();
    }
};

// Each picture is 16 x 16 with a transparent part and an opaque one, drawn side by side
// for a person to look at; the handles count against their process until destroyed.
TEST_F(ProgramIconsTest, EveryTableIconLoadsAtSixteenPixelsAndCountsUntilDestroyed) {
    DWORD pid = 0;
    std::vector<HICON> icons;
    run([&] {
        pid = get_current_process_id();
        for (const TableIcon& t : kIcons) {
            const HMODULE module = load_library(t.module);
            ASSERT_NE(module, 0u) << t.id;
            const HICON icon = HICON(load_image(module, t.id, IMAGE_ICON, 16, 16, 0));
            ASSERT_NE(icon, 0u) << t.id;
            icons.push_back(icon);
        }
        EXPECT_EQ(live_icon_count(device(), pid), DWORD(std::size(kIcons)));
        // pid + 1 checks that the count belongs to each process separately and is not shared
        // across the device.
        EXPECT_EQ(live_icon_count(device(), pid + 1), 0u);

        const HWND board = create_window_ex(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 60, 240, 40, 0, 0, 0, nullptr);
        set_foreground_window(board);
        const HDC dc = get_dc(board);
        std::set<COLORREF> colours;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            // A stride of 17 leaves a one-pixel gap between icons; 14 icons reach 13 * 17 + 16 =
            // 237 of the board's 240 pixels.
            const int x = int(i) * 17;
            RECT back{x, 0, x + 16, 16};
            // On the black back, a pixel that stays 0 is where the icon is transparent, and any
            // other colour is drawn.
            fill_rect(dc, &back, HBRUSH(get_stock_object(BLACK_BRUSH)));
            ASSERT_TRUE(draw_icon_ex(dc, x, 0, icons[i], 16, 16, 0, 0, DI_NORMAL));
            bool see_through = false, drawn = false;
            for (int y = 0; y < 16; ++y)
                for (int dx = 0; dx < 16; ++dx) {
                    const COLORREF c = get_pixel(dc, x + dx, y);
                    see_through |= c == 0;
                    drawn |= c != 0;
                    colours.insert(c);
                }
            EXPECT_TRUE(see_through && drawn) << kIcons[i].id;
        }
        // More than eight distinct colours across all icons rules out plain single-colour shapes.
        EXPECT_GT(colours.size(), 8u);
        release_dc(board, dc);
        // The picture is saved only when the variable is set.
        if (const char* dir = std::getenv("KL_SCREENSHOT_DIR"))
            save_screenshot(device(), std::filesystem::path(dir) / "program-icons.png");
        for (HICON icon : icons) destroy_icon(icon);
        // Destroying each handle brings the count back to zero.
        EXPECT_EQ(live_icon_count(device(), pid), 0u);
        destroy_window(board);
    });
}

}  // namespace
