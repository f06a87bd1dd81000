/*
 * Tests the touch hook on a test device whose time moves only on demand. Covered are the sample
 * callback's passing on and recording, and calibration from the registry and from a per-device
 * file beside the program. Recalibration when the display turns is checked, even after the stored
 * points have become unreadable. So is hooking failing without the driver's exports or readable
 * calibration. Each test installs a program at the recorder's path that loads the driver, hooks
 * and sleeps, then reads the device trace.
 */
#include "touch_hook.h"

#include <mutex>
#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/module.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "testing/device_fixture.h"

namespace {

constexpr char16_t kProgram[] = u"\\Program Files\\KORU\\Replaykit\\replaykit.exe";
// Each entry pairs a screen point with its stored touch point. Here the touch points are four
// times the screen points, as 120,160=480,640 shows.
constexpr char kDefaultCalibration[] =
    "touch-calibration 120,160=480,640 24,64=96,256 24,256=96,1024 216,256=864,1024 "
    "216,64=864,256";

// What a recording would be told, as "<x> <y> <flags>".
class Recording : public TouchListener {
public:
    // Locked because OnTouch runs on the driver's thread while the test reads touches().
    void OnTouch(int x, int y, ce::DWORD flags) override {
        std::lock_guard lk(mu_);
        touches_.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(flags));
    }
    std::vector<std::string> touches() {
        std::lock_guard lk(mu_);
        return touches_;
    }

private:
    std::mutex mu_;
    std::vector<std::string> touches_;
};

class TouchHookTest : public kltest::StandardDeviceTest {
protected:
    TouchHookTest() {
        config_.auto_advance = false;  // the pen's repeats would move time without end
        reboot();
    }

    // The recorder's program: loads the driver, hooks, tells `result`, then waits.
    void start_hooked(int& result, int hooks = 1) {
        // Calling InstallTouchHook more than once checks that later calls only answer again.
        install(kProgram, [&result, hooks](std::u16string_view) {
            LoadTouchDriver();
            for (int i = 0; i < hooks; ++i) result = InstallTouchHook(&TouchSampleCallback);
            ce::sleep(ce::INFINITE);
            return 0;
        });
        run([] {
            ce::ProcessInformation info;
            ce::create_process(kProgram, u"", &info);
        });
        // Waits until the program has hooked and gone to sleep, so result is final on return.
        device().wait_idle();
    }

    void write_file(std::u16string_view path, std::string_view bytes) {
        run([&] {
            const ce::HANDLE f = ce::create_file(path, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, 0);
            ce::DWORD written = 0;
            ce::write_file(f, bytes.data(), ce::DWORD(bytes.size()), &written);
            ce::close_handle(f);
        });
    }

    // Stores the UTF-16 text with its terminator under whatever type is given, so REG_BINARY holds
    // the same bytes as a string would.
    void set_calibration_data(ce::DWORD type, std::u16string text) {
        ce::HostScope scope(device());
        ce::HKEY key = 0;
        ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, &key);
        ce::reg_set_value_ex(key, u"CalibrationData", type, reinterpret_cast<const ce::BYTE*>(text.c_str()),
                             ce::DWORD(text.size() * 2 + 2));
        ce::reg_close_key(key);
    }

    // Settling after each step makes the hook see the down and the up as separate samples.
    void tap(int x, int y) {
        ce::HostScope scope(device());
        ce::touch_down(x, y);
        device().wait_idle();
        ce::touch_up(x, y);
        device().wait_idle();
    }
};

TEST_F(TouchHookTest, SamplesPassOnAndOnlyDownsAndUpsAreRecorded) {
    Recording recording;
    run([&] {
        using ce::DWORD;
        const struct {
            DWORD flags;
            int x, y;
        } samples[] = {
            {2, 400, 400},               // not valid: nothing
            {3, 482, 641},               // (120, 160): down, recorded
            {3, 482, 641},               // the held pen's repeat: nothing
            {3, 500, 700},               // moved while down: a move, not recorded
            {1, 500, 700},               // up: recorded
            {3, 500, 700},               // the same point after a lift: a new tap
            {1, 500, 700}, {3, -3, -3},  // -3 quarter pixels is pixel 0
            {1, -3, -3},
        };
        // The listener is set only for the table. The two samples after clearing it still reach
        // the stylus as mouse-down 2 2 and mouse-up 2 2, since 8 / 4 is 2.
        SetTouchListener(&recording);
        for (const auto& s : samples) EXPECT_TRUE(TouchSampleCallback(s.flags, s.x, s.y));
        SetTouchListener(nullptr);
        TouchSampleCallback(3, 8, 8);  // no recording: passed on only
        TouchSampleCallback(1, 8, 8);
    });
    // 482,641 is 120,160 and 500,700 is 125,175 in pixels. The repeat and the move reach no
    // recording.
    EXPECT_EQ(recording.touches(),
              (std::vector<std::string>{"120 160 3", "125 175 1", "125 175 3", "125 175 1", "0 0 3", "0 0 1"}));
    EXPECT_EQ(trace_events("mouse-"),
              (std::vector<std::string>{"mouse-down 120 160", "mouse-move 125 175", "mouse-up 125 175",
                                        "mouse-down 125 175", "mouse-up 125 175", "mouse-down 0 0", "mouse-up 0 0",
                                        "mouse-down 2 2", "mouse-up 2 2"}));
}

TEST_F(TouchHookTest, CalibratesFromTheRegistryAndThePerDeviceFile) {
    // The file gives five x values and then five y values, so its first point is 100,150, paired
    // with the stored touch point 480,640.
    const std::string numbers = "100 20 20 200 200 150 60 260 260 60";
    const char* from_file =
        "touch-calibration 100,150=480,640 20,60=96,256 20,260=96,1024 200,260=864,1024 "
        "200,60=864,256";
    struct Case {
        const char* what;
        std::string file;  // empty: none
        const char* calibration;
    };
    const std::vector<Case> cases = {
        {"no file", "", kDefaultCalibration},
        {"trailing blanks, CR LF", "Other\r\n1 2 3 4 5 6 7 8 9 10\r\nKoru Emulated Handheld \r\n" + numbers + "\r\n",
         from_file},
        {"case differs", "koru emulated handheld\n" + numbers + "\n", kDefaultCalibration},
        {"short line", "Koru Emulated Handheld\n1 2 3\n", kDefaultCalibration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reboot();
        // The per-device file sits beside the program, with ".ini" added to its name.
        if (!c.file.empty()) write_file(std::u16string(kProgram) + u".ini", c.file);
        int result = 0;
        start_hooked(result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(trace_events("touch-calibration"), std::vector<std::string>{c.calibration});
    }
}

TEST_F(TouchHookTest, MonitorCalibratesAgainWhenTheScreenTurns) {
    int result = 0;
    start_hooked(result, 2);  // the second call starts no second monitor
    ASSERT_EQ(result, 1);
    ce::set_display_orientation(device(), ce::DMDO_90);
    device().wait_idle();
    // Two touch-enable lines: one at hooking and one after the turn.
    EXPECT_EQ(trace_events("touch-enable").size(), 2u);
    // The turned default screen points, paired with the same stored touch points as before.
    EXPECT_EQ(trace_events("touch-calibration").back(),
              "touch-calibration 160,120=480,640 256,24=96,256 64,24=96,1024 64,216=864,1024 "
              "256,216=864,256");
    // At 90 degrees the screen point 300,100 arrives as quarter pixels 1202,402. The hook's
    // division by four gives 300,100 back.
    tap(300, 100);
    // Through the hook: the driver's calibrated quarter pixels, passed on as stylus input.
    EXPECT_EQ(trace_events("touch-sample"),
              (std::vector<std::string>{"touch-sample 3 1202 402", "touch-sample 1 1202 402"}));
    EXPECT_EQ(trace_events("mouse-"), (std::vector<std::string>{"mouse-down 300 100", "mouse-up 300 100"}));
}

TEST_F(TouchHookTest, ATurnWithTheStoredPointsDamagedKeepsTapsWhereAimed) {
    // The panel is the same panel: the points read at hooking still hold. Left with the
    // upright calibration, every tap on the turned screen would land elsewhere.
    struct Case {
        const char* what;
        ce::DWORD type;
        std::u16string data;
    };
    const std::vector<Case> cases = {
        {"short data", ce::REG_SZ, u"480,640 96,256 96,1024 864,1024 864"},
        {"not text", ce::REG_BINARY, u"480,640 96,256 96,1024 864,1024 864,256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reboot();
        // Whole stored points are written first, so hooking reads and keeps them.
        set_calibration_data(ce::REG_SZ, u"480,640 96,256 96,1024 864,1024 864,256");
        int result = 0;
        start_hooked(result);
        ASSERT_EQ(result, 1);
        // Damaged only after hooking, so only the recalibration on turning meets the bad data.
        set_calibration_data(c.type, c.data);
        ce::set_display_orientation(device(), ce::DMDO_90);
        device().wait_idle();
        tap(300, 100);
        // The tap still lands at 300,100, so the turn used the points kept from hooking.
        EXPECT_EQ(trace_events("mouse-"), (std::vector<std::string>{"mouse-down 300 100", "mouse-up 300 100"}));
    }
}

TEST_F(TouchHookTest, HookFailsWithoutDriverOrCalibration) {
    struct Case {
        const char* what;
        std::vector<const char*> exports;
        ce::DWORD type;
        std::u16string data;
    };
    const std::vector<Case> cases = {
        {"no enable", {"TouchPanelSetCalibration"}, ce::REG_SZ, u"1,2 3,4 5,6 7,8 9,10"},
        {"no calibration call", {"TouchPanelEnable"}, ce::REG_SZ, u"1,2 3,4 5,6 7,8 9,10"},
        {"short data", {"TouchPanelEnable", "TouchPanelSetCalibration"}, ce::REG_SZ, u"1,2 3,4 5,6 7,8 9"},
        {"not text", {"TouchPanelEnable", "TouchPanelSetCalibration"}, ce::REG_BINARY, u"1,2 3,4 5,6 7,8 9,10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reboot();
        ce::DllImage driver;
        // Only the listed exports are given to the driver, so the first two cases each lack one
        // entry point.
        for (const char* name : c.exports)
            driver.exports[name] = std::string(name) == "TouchPanelEnable"
                                       ? ce::export_proc(&ce::touch_panel_enable)
                                       : ce::export_proc(&ce::touch_panel_set_calibration);
        device().install_dll(u"\\Windows\\touch.dll", std::move(driver));
        set_calibration_data(c.type, c.data);
        // Seeded with 1 so a failed hook shows as 0.
        int result = 1;
        start_hooked(result);
        EXPECT_EQ(result, 0);
    }
}

}  // namespace
