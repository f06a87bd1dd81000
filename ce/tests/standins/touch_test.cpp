// The touch panel: a touch reaches windows where aimed, or only the hooking program's
// callback, calibrated by the device's own calibration or the one set.
#include <mutex>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/module.h"
#include "ce/system.h"
#include "ce/touch.h"
#include "testing/device_fixture.h"

namespace {
using namespace ce;

using EnableProc = BOOL (*)(TouchSampleProc);
using CalibrateProc = BOOL (*)(int, int*, int*, int*, int*);

// What the hooking programs' callbacks were given, as "<which> <flags> <x> <y>".
std::mutex samples_mu;
std::vector<std::string> samples;

template <int Which>
BOOL record_sample(DWORD flags, int x, int y) {
    std::lock_guard lk(samples_mu);
    samples.push_back(std::to_string(Which) + " " + std::to_string(flags) + " " + std::to_string(x) + " " +
                      std::to_string(y));
    return TRUE;
}

class TouchTest : public kltest::StandardDeviceTest {
protected:
    TouchTest() {
        config_.auto_advance = false;  // time moves only while the pen is held
        reboot();
        samples.clear();
    }

    // A program that hooks the panel through touch.dll and then waits; returns its pid.
    template <int Which>
    DWORD hook() {
        const DWORD pid = spawn([] {
            const HMODULE driver = load_library(u"\\Windows\\touch.dll");
            auto enable = reinterpret_cast<EnableProc>(get_proc_address(driver, "TouchPanelEnable"));
            ASSERT_NE(enable, nullptr);
            EXPECT_TRUE(enable(&record_sample<Which>));
            ce::sleep(INFINITE);
        });
        device().wait_idle();
        return pid;
    }

    void tap(int x, int y, std::uint64_t hold_ms) {
        HostScope scope(device());
        touch_down(x, y);
        device().wait_idle();
        device().advance(hold_ms);
        touch_up(x, y);
        device().wait_idle();
    }

    std::vector<std::string> taken() {
        std::lock_guard lk(samples_mu);
        return std::exchange(samples, {});
    }
};

TEST_F(TouchTest, UnhookedTouchLandsWhereAimedInEveryOrientation) {
    for (DWORD turn : {DMDO_0, DMDO_90, DMDO_180, DMDO_270}) {
        set_display_orientation(device(), turn);
        tap(200, 20, 0);
    }
    EXPECT_EQ(trace_events("mouse-down"), std::vector<std::string>(4, "mouse-down 200 20"));
    EXPECT_TRUE(trace_events("touch-sample").empty());
}

TEST_F(TouchTest, HookedProgramAloneGetsSamplesEveryTenMillisecondsWhileDown) {
    hook<1>();
    tap(40, 60, 25);
    // The centre of pixel (40, 60) in quarter pixels, by the device's own calibration.
    EXPECT_EQ(taken(), (std::vector<std::string>{"1 3 162 242", "1 3 162 242", "1 3 162 242", "1 1 162 242"}));
    EXPECT_TRUE(trace_events("mouse-").empty());
    EXPECT_EQ(trace_events("touch-sample").size(), 4u);
    EXPECT_EQ(trace_events("touch-enable").size(), 1u);
}

TEST_F(TouchTest, LastHookWinsAndAHookEndsWithItsProgram) {
    hook<1>();
    const DWORD second = hook<2>();
    tap(10, 10, 0);
    EXPECT_EQ(taken(), (std::vector<std::string>{"2 3 42 42", "2 1 42 42"}));
    run([second] {
        const HANDLE process = open_process(0, FALSE, second);
        terminate_process(process, 0);
        close_handle(process);
    });
    tap(10, 10, 0);
    EXPECT_TRUE(taken().empty());
    EXPECT_EQ(trace_events("mouse-down"), std::vector<std::string>{"mouse-down 10 10"});
}

TEST_F(TouchTest, TurnedScreenGivesPanelPointsUntilRecalibrated) {
    hook<1>();
    set_display_orientation(device(), DMDO_90);
    tap(300, 100, 0);
    // Screen x 300 of 320 lies 19 pixels from the portrait panel's top.
    EXPECT_EQ(taken(), (std::vector<std::string>{"1 3 402 78", "1 1 402 78"}));

    BOOL answer = FALSE, collinear = TRUE;
    run([&] {
        const HMODULE driver = load_library(u"\\Windows\\touch.dll");
        auto calibrate = reinterpret_cast<CalibrateProc>(get_proc_address(driver, "TouchPanelSetCalibration"));
        int sx[] = {160, 256, 64, 64, 256}, sy[] = {120, 24, 24, 216, 216};
        int tx[] = {480, 96, 96, 864, 864}, ty[] = {640, 256, 1024, 1024, 256};
        answer = calibrate(5, sx, sy, tx, ty);
        int lx[] = {1, 2, 3}, ly[] = {1, 2, 3};
        collinear = calibrate(3, sx, sy, lx, ly);
    });
    EXPECT_TRUE(answer);
    EXPECT_FALSE(collinear);  // kept the calibration in force
    EXPECT_EQ(trace_events("touch-calibration").front(),
              "touch-calibration 160,120=480,640 256,24=96,256 64,24=96,1024 64,216=864,1024 "
              "256,216=864,256");
    for (auto [x, y] : {std::pair{300, 100}, {0, 0}, {319, 239}}) {
        tap(x, y, 0);
        const std::string at = std::to_string(4 * x + 2) + " " + std::to_string(4 * y + 2);
        EXPECT_EQ(taken(), (std::vector<std::string>{"1 3 " + at, "1 1 " + at}));
    }
}

}  // namespace
