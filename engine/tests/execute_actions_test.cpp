// Every action kind run on a booted device: what it leaves in the trace and what the
// device's state says afterwards.
#include <cstdint>
#include <set>

#include "builtin_actions.h"
#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/menu.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"
#include "engine/action_factory.h"
#include "engine/named_actions.h"
#include "engine_test.h"
#include "launch_app_action.h"
#include "testing/test_window.h"

namespace engine {

namespace {

using namespace enginetest;

// Uses the base fixture's booted device, whose shell, Today screen and programs the corner-tap and
// launch tests depend on.
class ExecuteTest : public kltest::StandardDeviceTest {
protected:
    // Runs `body` in a process of its own and gives the effects it left: trace lines
    // without time and process id, limited to what an action can cause.
    std::vector<std::string> effects(const std::function<void()>& body) {
        // Only lines added after this count are examined, so anything traced before the run does
        // not show up.
        const std::size_t before = trace().size();
        run(body);
        // Waits for the device to go idle so work the action posted, such as started programs or
        // taps, is in the trace before it is read.
        device().wait_idle();
        static const std::set<std::string> kinds = {
            "start",      "start-failed",  "key-down", "key-up",      "mouse-down",          "mouse-up",
            "start-menu", "display-power", "sip",      "message-box", "display-orientation", "foreground",
            "popup-menu"};
        std::vector<std::string> out;
        const std::vector<std::string> events = trace_events();
        for (std::size_t i = before; i < events.size(); ++i) {
            const std::string& e = events[i];
            const std::string kind = e.substr(0, e.find(' '));
            if (!kinds.count(kind) || e.rfind("start \\Tests\\", 0) == 0) continue;
            // Foreground changes are dropped unless a test turns with_foreground_ on, because
            // their window handles vary.
            if (kind == "foreground" && !with_foreground_) continue;
            out.push_back(e);
        }
        return out;
    }

    std::vector<std::string> effects_of_kind(DWORD kind) {
        // Goes through ActionFactory with the special identity of the kind, the same path a button
        // assignment takes.
        return effects([kind] { ActionFactory::Create(MakeSpecialIdentity(kind))->Execute(); });
    }

    // Device time of each trace line that starts with `prefix`.
    std::vector<long> times_of(const std::string& prefix) {
        std::vector<long> out;
        for (const std::string& line : trace()) {
            // A trace line starts with the time, then the process id, then the event. After the
            // second space comes the event, and stol reads the leading time. For example, "1200 7
            // mouse-down 10 100" yields 1200 for prefix "mouse-down".
            const std::size_t second = line.find(' ', line.find(' ') + 1);
            if (line.compare(second + 1, prefix.size(), prefix) == 0) out.push_back(std::stol(line));
        }
        return out;
    }

    // Off by default. CornerTapsPressTheBarAndTheCloseButtonOfTheProgramInFront turns it on.
    bool with_foreground_ = false;
};

struct KindCase {
    DWORD kind;
    std::vector<std::string> effects;
};

TEST_F(ExecuteTest, EachKindLeavesItsTrace) {
    // Answers the next message box with OK, so the kKindThrough case shows it as "-> OK" and
    // returns instead of waiting.
    ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
    // Key events are traced as hex virtual keys: 28 down, 26 up, 25 left, 27 right and 0d return,
    // each a down followed by an up. kKindNone, and kKindContextMenu with no list in front, leave
    // nothing.
    const std::vector<KindCase> cases = {
        {kKindNone, {}},
        {kKindThrough, {"message-box \"Keyloom\" \"This feature isn't released\" 0x50000 -> OK"}},
        {kKindInputPanel, {"sip show"}},
        {kKindStartMenu, {"start-menu"}},
        {kKindScrollDown, {"key-down 28", "key-up 28"}},
        {kKindScrollUp, {"key-down 26", "key-up 26"}},
        {kKindScrollLeft, {"key-down 25", "key-up 25"}},
        {kKindScrollRight, {"key-down 27", "key-up 27"}},
        {kKindDisplayOnOff, {"display-power off"}},
        {kKindMemorySetting, {"start \\Windows\\ctlpnl.exe cplmain.cpl,4,0"}},
        {kKindPowerSetting, {"start \\Windows\\ctlpnl.exe cplmain.cpl,3,0"}},
        {kKindBacklightSetting, {"start \\Windows\\ctlpnl.exe cplmain.cpl,6,0"}},
        {kKindEnter, {"key-down 0d", "key-up 0d"}},
        {kKindContextMenu, {}},
        {kKindRotateScreen, {"display-orientation 90"}},
        // A stylus kind whose point was never taken taps nothing.
        {kKindStylusTap, {}},
        {kKindStylusTapHold, {}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // SCOPED_TRACE tags any failure with the kind, since the loop's cases all share one line.
        EXPECT_EQ(effects_of_kind(c.kind), c.effects);
    }
}

TEST_F(ExecuteTest, SettingsScreensFollowTheHandheldModel) {
    struct ModelCase {
        const char16_t* oem;
        DWORD kind;
        std::string effect;
    };
    // The OEM text picks the model, and the model picks which control panel applet or program
    // opens. H3900 power uses mycpl.cpl,5 while H3800 keeps cplmain.cpl,3.
    const std::vector<ModelCase> cases = {
        {u"iPAQ H3900", kKindPowerSetting, "start \\Windows\\ctlpnl.exe mycpl.cpl,5,0"},
        {u"iPAQ H3800", kKindPowerSetting, "start \\Windows\\ctlpnl.exe cplmain.cpl,3,0"},
        {u"iPAQ H3100", kKindBacklightSetting, "start \\Windows\\contrast.exe"},
        {u"iPAQ H3600", kKindBacklightSetting, "start \\Windows\\backlight.exe"},
        {u"iPAQ H3800", kKindBacklightSetting, "start \\Windows\\ctlpnl.exe mycpl.cpl,2,0"},
        {u"iPAQ H3900", kKindBacklightSetting, "start \\Windows\\ctlpnl.exe mycpl.cpl,2,0"},
        {u"Pocket PC J670", kKindBacklightSetting, "start \\Windows\\ctlpnl.exe contrast.cpl,0,0"},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(ce::to_utf8(c.oem));
        // DeviceProfile is read once per process, so the new OEM text takes effect only because
        // effects runs each body in a process of its own.
        device().profile().oem_info = c.oem;
        EXPECT_EQ(effects_of_kind(c.kind), std::vector<std::string>{c.effect});
    }
}

TEST_F(ExecuteTest, LaunchOpensTheLinkAndTheVoiceKeyOpensNotes) {
    struct LaunchCase {
        const char16_t* link;
        const char16_t* key;
        std::string effect;
    };
    {
        // The scope lets the test thread make the shortcut on the device. It closes before the
        // actions run in their own processes.
        ce::HostScope scope(device());
        ASSERT_TRUE(ce::sh_create_shortcut(u"\\Windows\\Start Menu\\Mail.lnk", u"\"\\Windows\\tmail.exe\" -inbox"));
    }
    // A plain program path is started as it is, and a shortcut is started as its target with its
    // arguments. Voice.lnk is never created, and the "msvoice" key leads to notes.exe instead.
    const std::vector<LaunchCase> cases = {
        {u"\\Windows\\calendar.exe", u"", "start \\Windows\\calendar.exe"},
        {u"\\Windows\\Start Menu\\Mail.lnk", u"MSMAIL", "start \\Windows\\tmail.exe -inbox"},
        {u"\\Windows\\Start Menu\\Voice.lnk", u"msvoice", "start \\Windows\\notes.exe"},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(ce::to_utf8(c.link));
        AppIdentity app;
        app.kind = kKindLaunchApp;
        app.name = u"App";
        app.link = c.link;
        app.key = c.key;
        // The lambda captures app by value, because the body runs in another process after this
        // iteration's locals are gone.
        EXPECT_EQ(effects([app] { LaunchAppAction(app).Execute(); }), std::vector<std::string>{c.effect});
    }
}

TEST_F(ExecuteTest, TodayComesToTheFront) {
    device().start(u"\\Windows\\calendar.exe");
    device().wait_idle();
    ce::HostScope scope(device());
    // Checks first that calendar is in front, so the later check proves Today brought the shell's
    // desktop window forward.
    ASSERT_EQ(ce::get_class_name(ce::get_foreground_window()), u"calendar");
    run([] { TodayAction().Execute(); });
    EXPECT_EQ(ce::get_class_name(ce::get_foreground_window()), u"DesktopExplorerWindow");
}

TEST_F(ExecuteTest, KeysReachTheFocusWindow) {
    kltest::MessageLog log;
    // The test window lives in a spawned process with its own message loop, and it becomes the
    // foreground window that keystrokes reach.
    spawn([&log] {
        ce::set_foreground_window(kltest::make_test_window(log, ce::RECT{0, 26, 240, 320}));
        kltest::run_messages();
    });
    device().wait_idle();
    run([] {
        ScrollDownAction().Execute();
        EnterAction().Execute();
    });
    device().wait_idle();
    std::vector<std::pair<ce::UINT, ce::WPARAM>> keys;
    for (const kltest::Received& r : log.all())
        if (r.message == ce::WM_KEYDOWN || r.message == ce::WM_KEYUP) keys.emplace_back(r.message, r.wparam);
    const std::vector<std::pair<ce::UINT, ce::WPARAM>> expected = {{ce::WM_KEYDOWN, ce::VK_DOWN},
                                                                   {ce::WM_KEYUP, ce::VK_DOWN},
                                                                   {ce::WM_KEYDOWN, ce::VK_RETURN},
                                                                   {ce::WM_KEYUP, ce::VK_RETURN}};
    // Each action sends exactly one down and one up, in call order, to the window that has focus.
    EXPECT_EQ(keys, expected);
}

TEST_F(ExecuteTest, DisplayAndInputPanelToggleAndTheDeviceAgrees) {
    ce::Device* dev = &device();
    run([dev] {
        DisplayOnOffAction display;
        InputPanelAction panel;
        // Each Execute flips the current state, so a second call restores it. The screen state is
        // checked after each call.
        display.Execute();
        EXPECT_FALSE(ce::screen_info(*dev).power_on);
        display.Execute();
        EXPECT_TRUE(ce::screen_info(*dev).power_on);
        panel.Execute();
        EXPECT_TRUE(ce::screen_info(*dev).sip_shown);
        panel.Execute();
        EXPECT_FALSE(ce::screen_info(*dev).sip_shown);
    });
    std::vector<std::string> seen;
    for (const std::string& e : trace_events())
        if (e.rfind("display-power", 0) == 0 || e.rfind("sip", 0) == 0) seen.push_back(e);
    // The trace shows the same four changes in the same order as the state checks.
    EXPECT_EQ(seen, (std::vector<std::string>{"display-power off", "display-power on", "sip show", "sip hide"}));
}

TEST_F(ExecuteTest, RotationTurnsPortraitToLandscapeAndBackButLeavesUpsideDown) {
    ce::Device* dev = &device();
    run([dev] {
        RotateScreenAction rotate;
        // Starting in portrait 240 wide, one turn goes to 90 degrees with width 320, and a second
        // goes back to 0 with width 240.
        rotate.Execute();
        EXPECT_EQ(ce::get_system_metrics(ce::SM_CXSCREEN), 320);
        EXPECT_EQ(ce::screen_info(*dev).orientation, ce::DMDO_90);
        rotate.Execute();
        EXPECT_EQ(ce::get_system_metrics(ce::SM_CXSCREEN), 240);
        // The 270 and 180 settings made here also appear in the trace, which is why the expected
        // list holds five entries. 270 turns back to 0, while 180 is left as it is.
        ce::set_display_orientation(*dev, ce::DMDO_270);
        rotate.Execute();
        EXPECT_EQ(ce::screen_info(*dev).orientation, ce::DMDO_0);
        ce::set_display_orientation(*dev, ce::DMDO_180);
        rotate.Execute();
        EXPECT_EQ(ce::screen_info(*dev).orientation, ce::DMDO_180);
    });
    std::vector<std::string> seen;
    for (const std::string& e : trace_events())
        if (e.rfind("display-orientation", 0) == 0) seen.push_back(e);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"display-orientation 90", "display-orientation 0", "display-orientation 270",
                                        "display-orientation 0", "display-orientation 180"}));
}

TEST_F(ExecuteTest, StylusKindsTapTheirPointWithTheirPause) {
    const std::vector<std::string> taps = effects([] {
        StylusTapAction tap;
        // Record gives the point the stylus action taps.
        tap.Record().x = 10;
        tap.Record().y = 100;
        tap.Execute();
        StylusTapHoldAction hold;
        hold.Record().x = 100;
        hold.Record().y = 200;
        hold.Execute();
    });
    EXPECT_EQ(taps, (std::vector<std::string>{"mouse-down 10 100", "mouse-up 10 100", "mouse-down 100 200",
                                              "mouse-up 100 200"}));
    const std::vector<long> downs = times_of("mouse-down"), ups = times_of("mouse-up");
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 2u);
    // The time between down and up is the pause: 200 for a tap and 1000 for a tap-and-hold.
    // Exactly two downs and two ups exist because nothing else in this test taps.
    EXPECT_EQ(ups[0] - downs[0], 200);
    EXPECT_EQ(ups[1] - downs[1], 1000);
}

// The taps land on what the screen shows there: the Today screen's soft keys, and the
// taskbar's close button, which sends the program in front to the back, so Today's
// soft keys are there again. A bottom or right edge past the last pixel lands on the
// last pixel.
TEST_F(ExecuteTest, CornerTapsHitWhatIsThereInEitherOrientation) {
    // In portrait the screen is 240 by 320, so the bottom-left corner is 0,319. On the Today
    // screen that is the left soft key, which starts calendar.
    EXPECT_EQ(effects_of_kind(kKindSoftKeyLeft),
              (std::vector<std::string>{"mouse-down 0 319", "start \\Windows\\calendar.exe", "mouse-up 0 319"}));
    {
        ce::HostScope scope(device());
        // Turning the screen needs the device in the test thread, so a scope is opened just for
        // this call.
        ce::set_display_orientation(device(), ce::DMDO_90);
    }
    device().wait_idle();  // the shell lays its bars out for the turned screen
    // Turned, the screen is 320 wide and 240 high. OkClose taps 308,12 near the top right, and the
    // right soft key taps 319,239.
    EXPECT_EQ(effects_of_kind(kKindOkClose), (std::vector<std::string>{"mouse-down 308 12", "mouse-up 308 12"}));
    EXPECT_EQ(
        effects_of_kind(kKindSoftKeyRight),
        (std::vector<std::string>{"mouse-down 319 239", "start \\Windows\\poutlook.exe Contacts", "mouse-up 319 239"}));
}

// With a program in front the corners are its bar's buttons and its close button:
// the right one opens its menu (the lift leaves it open), the left one first closes
// that menu, then presses "New", and the top-right corner sends the program back.
TEST_F(ExecuteTest, CornerTapsPressTheBarAndTheCloseButtonOfTheProgramInFront) {
    // notes.exe in front gives the program's own bar, so foreground lines are kept to see the
    // close button send it back.
    ASSERT_NE(device().start(u"\\Windows\\notes.exe"), 0u);
    device().wait_idle();
    with_foreground_ = true;
    EXPECT_EQ(effects_of_kind(kKindSoftKeyRight), (std::vector<std::string>{"mouse-down 239 319", "mouse-up 239 319"}));
    // The right soft key leaves the menu open after the lift, which the next left tap relies on.
    EXPECT_TRUE(ce::menu_is_open(device()));
    EXPECT_EQ(effects_of_kind(kKindSoftKeyLeft),
              (std::vector<std::string>{"mouse-down 0 319", "popup-menu \"About|Exit\" -> -", "mouse-up 0 319"}));
    EXPECT_EQ(effects_of_kind(kKindSoftKeyLeft), (std::vector<std::string>{"mouse-down 0 319", "mouse-up 0 319"}));
    const auto closed = effects_of_kind(kKindOkClose);
    ASSERT_EQ(closed.size(), 3u);
    // The middle line of the three is the foreground change. "foreground 0x" is 13 characters,
    // followed by a window handle that belongs to shell32.exe.
    EXPECT_EQ(closed[1].substr(0, 13), "foreground 0x");
    EXPECT_NE(closed[1].find("shell32.exe"), std::string::npos);
}

TEST_F(ExecuteTest, OkCloseAnswersTheOkButtonOfTheWindowInFront) {
    kltest::MessageLog log;
    spawn([&log] {
        const ce::HWND hwnd = kltest::make_test_window(log, ce::RECT{0, 26, 240, 320});
        // The extended style gives the window a caption OK button, which OkClose answers.
        ce::set_window_long(hwnd, ce::GWL_EXSTYLE, ce::LONG_PTR(ce::WS_EX_CAPTIONOKBTN));
        ce::set_foreground_window(hwnd);
        kltest::run_messages();
    });
    device().wait_idle();
    run([] { OkCloseAction().Execute(); });
    device().wait_idle();
    const std::vector<kltest::Received> commands = log.of(ce::WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // Exactly one WM_COMMAND arrives, and it carries IDOK.
    EXPECT_EQ(commands[0].wparam, ce::WPARAM(ce::IDOK));
}

// A window of the list class that notes the context-menu requests it receives.
ce::LRESULT ListProc(ce::HWND hwnd, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    // The log pointer sits in GWL_USERDATA. Windows that never set it, such as the panes, log
    // nothing, and every message still goes to the default procedure.
    if (message == ce::WM_CONTEXTMENU)
        if (auto* log = reinterpret_cast<kltest::MessageLog*>(ce::get_window_long(hwnd, ce::GWL_USERDATA)))
            log->add({hwnd, message, wparam, lparam});
    return ce::def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(ExecuteTest, ContextMenuAsksTheListInFrontForItsMenu) {
    kltest::MessageLog front, list_log;
    ce::HWND list = 0;
    spawn([&] {
        // Both classes use ListProc, so a wrong target among the panes would get the message
        // without logging it. Only the list's count can pass.
        for (const char16_t* name : {u"Pane", u"SysListView32"}) {
            ce::WNDCLASS wc;
            wc.hInstance = ce::get_module_handle(nullptr);
            wc.lpfnWndProc = ListProc;
            wc.lpszClassName = name;
            ce::register_class(&wc);
        }
        const ce::HWND top = kltest::make_test_window(front, ce::RECT{0, 26, 240, 320});
        const ce::DWORD child = ce::WS_CHILD | ce::WS_VISIBLE;
        // The first pane is a small empty child of the top window. The list sits inside the second
        // pane, one level deeper.
        ce::create_window_ex(0, u"Pane", u"", child, 0, 0, 10, 10, top, 0, 0, nullptr);
        const ce::HWND pane = ce::create_window_ex(0, u"Pane", u"", child, 0, 10, 200, 200, top, 0, 0, nullptr);
        list = ce::create_window_ex(0, u"SysListView32", u"", child, 0, 0, 200, 200, pane, 0, 0, nullptr);
        ce::set_window_long(list, ce::GWL_USERDATA, ce::LONG_PTR(&list_log));
        ce::set_foreground_window(top);
        kltest::run_messages();
    });
    device().wait_idle();
    // list is set by the spawned process. After wait_idle a zero value means the windows were
    // never made.
    ASSERT_NE(list, 0u);
    run([] { ContextMenuAction().Execute(); });
    device().wait_idle();
    const std::vector<kltest::Received> asked = list_log.of(ce::WM_CONTEXTMENU);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].hwnd, list);
    // An lparam of -1 is the Win32 form for a context-menu request with no mouse point. The target
    // is the list itself, not the window in front or a pane.
    EXPECT_EQ(asked[0].lparam, ce::LPARAM(-1));
}

}  // namespace

}  // namespace engine
