#include "timeglance/timeglance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ce/kernel.h"
#include "ce/locale.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "ce/time.h"
#include "ce/window.h"
#include "driver/ui_driver.h"
#include "main_form.h"
#include "skinner/application.h"
#include "skinner/frame.h"
#include "suite/install.h"
#include "testing/device_fixture.h"
#include "testing/program_log.h"
#include "testing/registry_values.h"
#include "utility/conversions.h"

namespace {

constexpr std::int64_t kNewYear = 1798761600000;  // 2027-01-01 00:00, a Friday
constexpr std::int64_t k100830 = (10 * 3600 + 8 * 60 + 30) * 1000;

class Clock : public kltest::StandardDeviceTest {
protected:
    Clock() {
        config_.auto_advance = false;
        config_.virtual_start_unix_ms = kNewYear + k100830;
        reboot();
        suite::install(device());
        ce::HostScope scope(device());
        kltest::set_dword(u"Software\\KORU", u"Log", 1, ce::HKEY_CURRENT_USER);
    }

    ce::DWORD start(const char16_t* path, std::u16string_view arguments = u"") {
        const ce::DWORD pid = device().start(path, arguments);
        device().wait_idle();
        return pid;
    }

    ce::DWORD start_clock(std::u16string_view arguments = u"") {
        const ce::DWORD pid = start(timeglance::kProgramPath, arguments);
        device().advance(1500);
        return pid;
    }

    void key(ce::BYTE vk) { ui_driver::type_key(device(), vk); }

    std::vector<std::string> log() { return kltest::program_log(device(), timeglance::kProgramPath); }

    // The log lines that start with `prefix`.
    std::vector<std::string> logged(const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& line : log())
            if (line.starts_with(prefix)) found.push_back(line);
        return found;
    }

    ce::SYSTEMTIME local_time() {
        ce::HostScope scope(device());
        ce::SYSTEMTIME t{};
        ce::get_local_time(&t);
        return t;
    }

    bool exited(ce::DWORD pid) { return !device().is_running(pid) && device().wait_process(pid) == 0; }
};

using kltest::near;

TEST_F(Clock, HandsAndTextsOverTheScreenItCovered) {
    start(u"\\Windows\\calendar.exe");
    const ce::ScreenCapture before = shot("timeglance-before.png");
    start_clock();
    const ce::ScreenCapture screen = shot("timeglance.png");
    const ce::SYSTEMTIME now = local_time();
    ASSERT_EQ(now.wHour, 10);
    ASSERT_EQ(now.wMinute, 8);

    // Each hand along its own angle from the face's centre, (120, 140) on the screen.
    // Clockwise from 12: the hour hand moves on with the minutes, the minute hand not
    // with the seconds.
    const double pi = 3.141592653589793;
    const double minute = now.wMinute * pi / 30, second = now.wSecond * pi / 30;
    const double hour = (now.wHour % 12) * pi / 6 + minute / 12;
    struct Along {
        double angle;
        int from, to;
        std::uint32_t colour;
    };
    for (const Along& hand :
         {Along{hour, 15, 40, 0x000000}, Along{minute, 48, 60, 0x0000FF}, Along{second, 66, 72, 0xFF0000}}) {
        for (int r = hand.from; r <= hand.to; ++r) {
            const int x = int(std::lround(120 + r * std::sin(hand.angle)));
            const int y = int(std::lround(140 - r * std::cos(hand.angle)));
            // The hand is a few pixels wide and filtered at its edges: one pixel next to
            // the line will do.
            bool found = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) found = found || near(screen.at(x + dx, y + dy), hand.colour);
            EXPECT_TRUE(found) << "r " << r << " at " << x << "," << y;
        }
    }
    // The face's rim, and the grey strip under it.
    EXPECT_TRUE(near(screen.at(120, 140 - 95), 0x000000));
    EXPECT_TRUE(near(screen.at(30, 270), 0xC0C0C0));

    // Outside the disc and above the strip, the form shows the screen it covered.
    int compared = 0;
    for (int y = 40; y < 240; ++y)
        for (int x = 20; x < 220; ++x) {
            if (std::hypot(x + 0.5 - 120, y + 0.5 - 140) <= 97) continue;
            ++compared;
            ASSERT_EQ(screen.at(x, y), before.at(x, y)) << x << "," << y;
        }
    EXPECT_GT(compared, 1000);

    for (const char* line :
         {"application create = '", "search skin = '", "load language = '", "TransparentBackground = '", "paint ='"})
        EXPECT_FALSE(logged(line).empty()) << line;
    const auto language = logged("language = '");
    ASSERT_EQ(language.size(), 1u);
    EXPECT_TRUE(language[0].ends_with("\\English.lng'")) << language[0];
}

// The labels hold the time from the first paint on, not only from the first tick.
TEST_F(Clock, ItShowsTheTimeAsSoonAsItShows) {
    start(timeglance::kProgramPath);
    const ce::ScreenCapture screen = shot("timeglance-first.png");
    int dark = 0;  // the labels' black text in the grey strip under the face
    for (int y = 242; y < 278; ++y)
        for (int x = 22; x < 218; ++x) {
            const std::uint32_t p = screen.at(x, y);
            dark += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80 ? 1 : 0;
        }
    EXPECT_GT(dark, 50);
}

TEST_F(Clock, AnyKeyClosesIt) {
    const ce::DWORD pid = start_clock();
    key(0x26);
    EXPECT_TRUE(exited(pid));
}

// The screen behind it no longer lies there once the screen turns: the clock goes, also
// when the turn comes before its first tick.
TEST_F(Clock, TurningTheScreenClosesIt) {
    for (const int shown_for : {0, 1500}) {
        const ce::DWORD pid = start(timeglance::kProgramPath);
        device().advance(shown_for);
        ce::set_display_orientation(device(), ce::DMDO_90);
        device().wait_idle();
        EXPECT_TRUE(exited(pid)) << shown_for;
        ce::set_display_orientation(device(), ce::DMDO_0);
        device().wait_idle();
    }
}

TEST_F(Clock, AnotherProgramInFrontClosesIt) {
    start(u"\\Windows\\calendar.exe");
    const ce::DWORD pid = start_clock();
    {
        ce::HostScope scope(device());
        ce::set_foreground_window(ce::find_window(nullptr, u"Calendar"));
    }
    device().wait_idle();
    EXPECT_TRUE(exited(pid));
}

TEST_F(Clock, ASecondStartHandsOverAndEnds) {
    const ce::DWORD first = start_clock();
    const ce::DWORD second = start(timeglance::kProgramPath, u"again");
    device().advance(100);
    EXPECT_TRUE(exited(second));
    EXPECT_TRUE(device().is_running(first));
}

TEST_F(Clock, WithoutALanguageNoLanguageFileIsRead) {
    {
        ce::HostScope scope(device());
        ce::HKEY key = 0;
        ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\KORU\\Keyloom", 0, &key);
        ce::reg_delete_value(key, u"Lang");
        ce::reg_close_key(key);
    }
    start_clock();
    EXPECT_TRUE(logged("language = '").empty());
    EXPECT_EQ(logged("load language = '").size(), 1u);
}

// The installed skin's labels on 7 March, a day whose number is not its month's: the
// date reads as the device writes dates.
TEST_F(Clock, TheDateShowsInTheDevicesOwnOrder) {
    config_.virtual_start_unix_ms = kNewYear + 65 * 86400000LL + k100830;
    reboot();
    suite::install(device());
    run([] {
        os::use_shell_folders();
        os::Application app(0, u"timeglance");
        char16_t short_date[32] = {};
        ce::get_date_format(ce::LOCALE_USER_DEFAULT, ce::DATE_SHORTDATE, nullptr, nullptr, short_date, 32);
        ASSERT_EQ(std::u16string(short_date), u"3/7/27");
        skinner::Properties skin;
        ASSERT_TRUE(os::load_skin(skin, u"none", u"\\Program Files\\KORU\\timeglance\\timeglance.skin"));
        const skinner::Stopwatch stopwatch;
        timeglance::MainForm form(skin, stopwatch);
        form.update_time();
        std::u16string texts;
        bool shown = false;
        for (skinner::Control* control : form.children())
            if (const auto* label = dynamic_cast<const skinner::ControlFrame*>(control)) {
                shown = shown || label->text() == short_date;
                texts += label->text() + u"|";
            }
        EXPECT_TRUE(shown) << liba::narrow(texts);
    });
}

}  // namespace
