#include "timeglance/background.h"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
