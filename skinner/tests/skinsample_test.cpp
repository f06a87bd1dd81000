#include "skinsample/skinsample.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "ce/window.h"
#include "skinner/application.h"
#include "skinner/platform.h"
#include "testing/device_fixture.h"
#include "testing/program_log.h"
#include "testing/registry_values.h"
#include "testing/screens.h"

namespace {

class Sample : public kltest::StandardDeviceTest {
protected:
    Sample() { boot_sample(); }

    void boot_sample() {
        skinsample::install(device());
        ce::HostScope scope(device());
        kltest::set_dword(u"Software\\KORU", u"Log", 1, ce::HKEY_CURRENT_USER);
        kltest::set_sz(u"SOFTWARE\\KORU\\Keyloom", u"Lang", u"English");
    }

    ce::DWORD start(std::u16string_view arguments = u"") {
        const ce::DWORD pid = device().start(skinsample::kProgramPath, arguments);
        device().wait_idle();
        return pid;
    }

    std::vector<std::string> log() { return kltest::program_log(device(), skinsample::kProgramPath); }

    ::testing::AssertionResult logged(const std::string& line) {
        const auto lines = log();
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "no \"" << line << "\" in:";
        for (const auto& l : lines) failure << "\n  " << l;
        return failure;
    }
};

using kltest::near;

TEST_F(Sample, FormPaintsFramePicturesTextAndFocus) {
    // With "Flicker" each paint draws into a bitmap of its own: the screen is the same.
    for (const ce::DWORD flicker : {1u, 0u}) {
        {
            ce::HostScope scope(device());
            ce::HKEY key = 0;
            ce::reg_create_key_ex(ce::HKEY_CURRENT_USER, u"Software\\KORU", 0, &key);
            ce::reg_set_value_ex(key, u"Flicker", ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&flicker), 4);
            ce::reg_close_key(key);
        }
        const ce::DWORD pid = start();
        const ce::ScreenCapture screen = shot(flicker ? "skinsample-flicker.png" : "skinsample.png");
        // The form fills the work area from (0, 26).
        EXPECT_TRUE(near(screen.at(0, 26), 0x00FFFF));     // a see-through corner of the frame
        EXPECT_TRUE(near(screen.at(4, 30), 0xFFFFFF));     // its white border
        EXPECT_TRUE(near(screen.at(120, 150), 0x0000FF));  // its middle, stretched
        EXPECT_TRUE(near(screen.at(180, 66), 0xFF0000));   // Tile2's glow, opaque inside
        EXPECT_TRUE(near(screen.at(131, 66), 0x0000FF));   // and gone at its edge
        EXPECT_TRUE(near(screen.at(10, 36), 0xFFC000));    // the focus ring of Tile1
        EXPECT_TRUE(logged("static_capability_is_smartphone=PocketPC"));
        EXPECT_TRUE(logged("text Tile1 Hello"));
        // The handle made before the skin search holds no skin and loads none.
        EXPECT_FALSE(logged("Error: skin [] failed to load"));
        {
            ce::HostScope scope(device());
            ce::post_message(ce::find_window(u"SkinnerClass_skinsample", nullptr), ce::WM_CLOSE, 0, 0);
        }
        EXPECT_EQ(device().wait_process(pid), 0u);
    }
}

TEST_F(Sample, TheListShowsItsLastRowSelectedAtTheBottomAndItsFirstAfterHome) {
    const ce::DWORD pid = start(u"widgets");
    auto press = [&](ce::BYTE key) {
        ce::HostScope scope(device());
        ce::keybd_event(key, 0, 0, 0);
        ce::keybd_event(key, 0, ce::KEYEVENTF_KEYUP, 0);
    };
    // The list fills the form from y 100 (screen y 126) to the work area's end, 8 rows
    // and a part showing; the selected row is blue, the others white.
    press(ce::VK_END);
    device().wait_idle();
    ce::ScreenCapture screen = shot("skinsample-list-end.png");
    EXPECT_TRUE(near(screen.at(200, 276), 0x0000FF));  // row 999, the eighth shown
    EXPECT_TRUE(near(screen.at(200, 256), 0xFFFFFF));  // row 998 above it
    EXPECT_TRUE(near(screen.at(200, 290), 0xFFFFFF));  // below the last row: background
    EXPECT_TRUE(logged("scroll List 992"));
    press(ce::VK_HOME);
    device().wait_idle();
    screen = shot("skinsample-list-home.png");
    EXPECT_TRUE(near(screen.at(200, 136), 0x0000FF));
    EXPECT_TRUE(near(screen.at(200, 276), 0xFFFFFF));
    EXPECT_TRUE(logged("scroll List 0"));
    {
        ce::HostScope scope(device());
        ce::post_message(ce::find_window(u"SkinnerClass_skinsample", nullptr), ce::WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(device().wait_process(pid), 0u);
}

TEST_F(Sample, TheBigFormOnABigScreen) {
    config_.profile.screen_width = 480;
    config_.profile.screen_height = 640;
    reboot();
    boot_sample();
    start();
    // MainBig (480 x 376) in the work area at (0, 52), 480 x 536.
    EXPECT_TRUE(logged("rect Back 0 0 480 536"));
    EXPECT_TRUE(logged("rect Tile3 10 280 220 58"));
    EXPECT_TRUE(logged("text Tile1 Hello"));
    ce::RECT r{};
    {
        ce::HostScope scope(device());
        ce::get_window_rect(ce::find_window(u"SkinnerClass_skinsample", nullptr), &r);
    }
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{0, 52, 480, 588}));
}

// Each of the sample's forms, on each screen either way round, finds its form for the
// work area and lies within it.
TEST_F(Sample, EveryFormFitsEveryScreen) {
    // The additions' caret blinks: time moves only when the test says.
    config_.auto_advance = false;
    for (const kltest::Screen& screen : kltest::kScreens) {
        kltest::use_screen(config_, screen);
        reboot();
        boot_sample();
        ce::set_display_orientation(device(), screen.orientation);
        // The forms fill the work area as the framework sees it.
        ce::RECT area{};
        run([&area] {
            const skinner::WorkArea a = skinner::get_workarea(false);
            area = {a.origin.x, a.origin.y, a.origin.x + a.size.x, a.origin.y + a.size.y};
        });
        for (const char16_t* form : {u"", u"widgets", u"additions"}) {
            SCOPED_TRACE(std::string(screen.name) + " " + ce::to_utf8(form));
            const ce::DWORD pid = device().start(skinsample::kProgramPath, form);
            device().advance(300);
            ASSERT_TRUE(device().is_running(pid));
            EXPECT_TRUE(kltest::shown_within(device(), u"SkinnerClass_skinsample", area));
            // The language's text reaches the tile whichever variant of Main shows.
            if (*form == 0) {
                EXPECT_TRUE(logged("text Tile1 Hello"));
            }
            shot(("skinsample-" + std::string(screen.name) + "-" + ce::to_utf8(form) + ".png").c_str());
            {
                ce::HostScope scope(device());
                ce::post_message(ce::find_window(u"SkinnerClass_skinsample", nullptr), ce::WM_CLOSE, 0, 0);
            }
            device().advance(100);
            ASSERT_FALSE(device().is_running(pid));
            EXPECT_EQ(device().wait_process(pid), 0u);
        }
    }
}

// Turned while it shows, a form takes the variant made for the new work area and lies
// within it, and turned back it takes its first one again.
TEST_F(Sample, AFormTurnedWhileShownTakesTheVariantOfTheNewWorkArea) {
    config_.auto_advance = false;
    for (const kltest::Screen& screen : {kltest::kScreens[0], kltest::kScreens[2]}) {
        kltest::use_screen(config_, screen);
        reboot();
        boot_sample();
        for (const char16_t* form : {u"", u"widgets", u"additions"}) {
            SCOPED_TRACE(std::string(screen.name) + " " + ce::to_utf8(form));
            const ce::DWORD pid = device().start(skinsample::kProgramPath, form);
            device().advance(300);
            for (const ce::DWORD orientation : {ce::DMDO_90, ce::DMDO_0}) {
                ce::set_display_orientation(device(), orientation);
                device().advance(100);
                ce::RECT area{};
                run([&area] {
                    const skinner::WorkArea a = skinner::get_workarea(false);
                    area = {a.origin.x, a.origin.y, a.origin.x + a.size.x, a.origin.y + a.size.y};
                });
                EXPECT_TRUE(kltest::shown_within(device(), u"SkinnerClass_skinsample", area)) << orientation;
            }
            {
                ce::HostScope scope(device());
                ce::post_message(ce::find_window(u"SkinnerClass_skinsample", nullptr), ce::WM_CLOSE, 0, 0);
            }
            device().advance(100);
            ASSERT_FALSE(device().is_running(pid));
        }
    }
}

TEST_F(Sample, TheAlternativeSkinComesFirst) {
    {
        ce::HostScope scope(device());
        ce::create_directory(u"\\Program Files\\KORU\\skinsample\\skin");
    }
    ce::install_file(device(), u"\\Program Files\\KORU\\skinsample\\skin\\alternative.skin",
                     skinsample::skin_archive(true));
    start();
    EXPECT_TRUE(near(shot("skinsample-green.png").at(120, 150), 0x00FF00));
}

TEST_F(Sample, AStartDuringStartUpWaitsForIt) {
    // A first copy still starting up: it holds the start-up mutex for a second.
    spawn([] {
        os::Application app(0, u"skinsample");
        app.is_running(u"");
        ce::sleep(1000);
        app.end_startup();
        ce::sleep(1000);
    });
    device().advance(10);
    const ce::DWORD second = start(u"again");
    // The first had no window to take the command line: the second runs, but only once
    // the first's start-up has ended.
    const std::string shown = " " + std::to_string(second) + " foreground ";
    std::uint64_t at = 0;
    for (const std::string& line : trace())
        if (line.find(shown) != std::string::npos) at = std::stoull(line);
    EXPECT_GE(at, 1000u);
    EXPECT_TRUE(device().is_running(second));
}

}  // namespace
