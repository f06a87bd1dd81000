#include "timeglance/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ce/gdi.h"
#include "ce/window.h"
#include "skinner/form.h"
#include "suite/install.h"
#include "testing/device_fixture.h"
#include "testing/program_log.h"
#include "testing/registry_values.h"
#include "timeglance/timeglance.h"

namespace {

constexpr char16_t kProgram[] = u"\\Program Files\\KORU\\timeglance\\probe.exe";

// The clock's form on its installed skin, with a background made of `snapshot`, shown
// and painted twice, in a program of the clock's folder.
class Background : public kltest::StandardDeviceTest {
protected:
    Background() {
        suite::install(device());
        ce::HostScope scope(device());
        kltest::set_dword(u"Software\\KORU", u"Log", 1, ce::HKEY_CURRENT_USER);
    }

    // Whether the form still had its skin background after each paint.
    std::vector<bool> paint_twice(bool with_snapshot) {
        std::vector<bool> had_background;
        install(kProgram, [&](std::u16string_view) {
            skinner::Properties skin;
            skin.load(u"\\Program Files\\KORU\\timeglance\\timeglance.skin", {240, 320});
            const skinner::Stopwatch stopwatch;
            const auto form = timeglance::make_main_form(skin, stopwatch);
            timeglance::TransparentBackground background(*form, with_snapshot ? timeglance::capture_screen() : 0);
            form->layout();
            form->set_window_visible(true);
            for (int i = 0; i < 2; ++i) {
                ce::invalidate_rect(form->window(), nullptr, ce::FALSE);
                ce::update_window(form->window());
                had_background.push_back(form->background().get_rep() != nullptr);
            }
            return 0;
        });
        device().wait_process(device().start(kProgram));
        return had_background;
    }

    bool logged(const std::string& line) {
        const auto lines = kltest::program_log(device(), kProgram);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(Background, TheSkinsBackgroundGoesOntoTheSnapshotOnce) {
    EXPECT_EQ(paint_twice(true), (std::vector<bool>{false, false}));
    EXPECT_FALSE(logged("TransparentBackground: no snapshot"));
}

TEST_F(Background, WithoutASnapshotNothingIsPaintedAndTheLogSaysSo) {
    EXPECT_EQ(paint_twice(false), (std::vector<bool>{true, true}));
    EXPECT_TRUE(logged("TransparentBackground: no snapshot"));
}

// Placed again after its first paint (the input panel went down as the clock took the
// focus), the clock still shows its strip where it stands and the old screen beside it.
TEST_F(Background, PlacedAgainItStillShowsTheOldScreenAroundIt) {
    std::vector<ce::COLORREF> before, after;
    install(kProgram, [&](std::u16string_view) {
        skinner::Properties skin;
        skin.load(u"\\Program Files\\KORU\\timeglance\\timeglance.skin", {240, 320});
        const skinner::Stopwatch stopwatch;
        const auto form = timeglance::make_main_form(skin, stopwatch);
        timeglance::TransparentBackground background(*form, timeglance::capture_screen());
        form->layout();
        form->set_window_visible(true);
        auto paint = [&] {
            ce::invalidate_rect(form->window(), nullptr, ce::FALSE);
            ce::update_window(form->window());
        };
        paint();
        ce::RECT r{};
        ce::get_window_rect(form->window(), &r);
        // A corner the face leaves see-through and a point of the strip, at the new place.
        const int top = r.top + 30;
        const std::array<std::array<int, 2>, 2> points{{{r.left + 1, top + 1}, {r.left + 100, top + 220}}};
        const ce::HDC screen = ce::get_dc(0);
        before.push_back(ce::get_pixel(screen, points[0][0], points[0][1]));
        ce::move_window(form->window(), r.left, top, r.right - r.left, r.bottom - r.top, ce::FALSE);
        paint();
        for (const auto& p : points) after.push_back(ce::get_pixel(screen, p[0], p[1]));
        ce::release_dc(0, screen);
        return 0;
    });
    device().wait_process(device().start(kProgram));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_TRUE(kltest::near(after[1], 0xC0C0C0));  // the grey strip, as 16 bits have it
}

}  // namespace
