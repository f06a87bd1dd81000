// The stylus-tap set-up on a booted device, driven as a user would: the prompt, the
// Start box and its drag, the capture of one touch and the naming dialog.
#include "engine/stylus_setup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "engine/named_actions.h"
#include "padkit/padkit.h"
#include "testing/device_fixture.h"

using engine::AppIdentity;
using engine::kDefaultAppName;
using engine::kStartButtonId;
using engine::kTodayAppName;
using engine::StylusTapAction;

namespace {

using namespace ce;

// What the set-up left in the action, read once its process has ended.
struct Outcome {
    bool configured = false;
    std::int32_t x = 0, y = 0;
    std::u16string name;
    bool applet_shown = false;  // the applet's window after the set-up
};

AppIdentity app(std::u16string name, std::u16string link = {}) {
    AppIdentity identity;
    identity.name = std::move(name);
    identity.link = std::move(link);
    return identity;
}

class StylusSetupTest : public kltest::StandardDeviceTest {
protected:
    StylusSetupTest() { padkit::install(device()); }

    // Starts the set-up of a tap action for `app` in a process of its own, under a
    // visible "Buttons" window standing for the applet, and lets it run until it waits
    // for the user.
    void start(AppIdentity app = ::app(kDefaultAppName)) {
        pid_ = spawn([this, app] {
            WNDCLASS wc;
            wc.lpfnWndProc = &def_window_proc;
            wc.lpszClassName = u"ButtonsPage";
            register_class(&wc);
            applet_ = create_window_ex(0, u"ButtonsPage", u"Buttons", WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0, nullptr);
            StylusTapAction action;
            action.Record().x = 7;
            action.Record().y = 9;
            outcome_.configured = action.Configure(app);
            outcome_.x = action.Record().x;
            outcome_.y = action.Record().y;
            outcome_.name = action.Name();
            outcome_.applet_shown = is_window_visible(applet_) && get_foreground_window() == applet_;
        });
        device().wait_idle();
    }
    Outcome finish() {
        device().wait_process(pid_);
        return outcome_;
    }
    RECT rect_of(HWND window) {
        HostScope scope(device());
        RECT r{};
        get_window_rect(window, &r);
        return r;
    }
    bool visible(HWND window) {
        HostScope scope(device());
        return is_window_visible(window);
    }
    HWND start_box() {
        HostScope scope(device());
        const HWND button = window_from_point(POINT{110, 155});
        return get_dlg_ctrl_id(button) == kStartButtonId ? get_parent(button) : 0;
    }
    // Start, a touch at (x, y), the name typed and the title-bar OK; then the
    // set-up's end.
    Outcome complete(int x, int y, std::u16string_view name) {
        ui_driver::tap(device(), 0, {110, 155});
        ui_driver::tap(device(), 0, {x, y});
        ui_driver::type(device(), name);
        EXPECT_TRUE(ui_driver::press_ok(device()));
        return finish();
    }
    // The shortcut the Start menu holds for a stand-in program.
    std::u16string shortcut(std::u16string_view name) {
        HostScope scope(device());
        return sh_get_special_folder_path(CSIDL_PROGRAMS, FALSE) + u"\\" + std::u16string(name) + u".lnk";
    }
    HWND applet_ = 0;

private:
    DWORD pid_ = 0;
    Outcome outcome_;
};

TEST_F(StylusSetupTest, OneTouchAndANameMakeTheAction) {
    script_answer(device(), std::nullopt, u"OK");
    start();
    EXPECT_EQ(trace_events("message-box").back(),
              "message-box \"Keyloom\" \"Press OK to run chosen application. Perform necessary actions and press "
              "Start. Tap at desired coordinate on the application window.\" 0x41 -> OK");
    EXPECT_FALSE(visible(applet_));
    const HWND box = start_box();
    ASSERT_NE(box, 0u);
    const RECT r = rect_of(box);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{93, 142, 147, 178}));
    {
        HostScope scope(device());
        EXPECT_TRUE(get_window_long(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    }
    // The box's border stands out from the page under it.
    const auto box_screen = shot("stylus-start-box.png");
    EXPECT_NE(box_screen.at(93, 170), box_screen.at(92, 170));
    EXPECT_EQ(box_screen.at(93, 170), box_screen.at(146, 150));

    ui_driver::tap(device(), 0, {110, 155});  // Start
    // The capture window covers the screen with the bars hidden.
    const FullScreenState hidden = full_screen_state(device());
    EXPECT_TRUE(hidden.taskbar_hidden && hidden.start_icon_hidden && hidden.sip_button_hidden);
    ui_driver::tap(device(), 0, {100, 200});

    // The naming dialog, full screen with the bars back: its title above a rule.
    const FullScreenState shown = full_screen_state(device());
    EXPECT_FALSE(shown.taskbar_hidden || shown.start_icon_hidden || shown.sip_button_hidden);
    const auto screen = shot("stylus-name-dialog.png");
    const int top = 26;  // the taskbar's height
    EXPECT_EQ(screen.at(120, top + 26), 0x000000u);
    int title_ink = 0;
    for (int y = top + 5; y < top + 20; ++y)
        for (int x = 5; x < 80; ++x) title_ink += screen.at(x, y) == 0x000080u;
    EXPECT_GT(title_ink, 20);
    {
        HostScope scope(device());
        EXPECT_EQ(get_window_text(get_foreground_window()), u"Keyloom");
    }
    ui_driver::type(device(), u"b2");
    EXPECT_TRUE(ui_driver::press_ok(device()));

    const Outcome done = finish();
    EXPECT_TRUE(done.configured);
    EXPECT_EQ(done.x, 100);
    EXPECT_EQ(done.y, 200);
    EXPECT_EQ(done.name, u"b2");
    EXPECT_TRUE(done.applet_shown);
}

TEST_F(StylusSetupTest, TheNameIsWhatTheBoxHoldsUpTo255Characters) {
    struct Case {
        std::u16string typed, name;
    };
    const Case cases[] = {{u"", u""}, {std::u16string(300, u'n'), std::u16string(255, u'n')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        script_answer(device(), std::nullopt, u"OK");
        start();
        const Outcome done = complete(239, 319, c.typed);
        EXPECT_TRUE(done.configured);
        EXPECT_EQ(done.x, 239);
        EXPECT_EQ(done.y, 319);
        EXPECT_EQ(done.name, c.name);
    }
}

TEST_F(StylusSetupTest, ACancelledPromptChangesNothing) {
    script_answer(device(), std::nullopt, u"Cancel");
    start(app(u"Notes", shortcut(u"Notes")));
    const Outcome done = finish();
    EXPECT_FALSE(done.configured);
    EXPECT_EQ(done.x, 7);
    EXPECT_EQ(done.y, 9);
    EXPECT_TRUE(done.applet_shown);
    EXPECT_TRUE(trace_events("start \\Windows\\notes").empty());
    EXPECT_TRUE(trace_events("full-screen").empty());
}

TEST_F(StylusSetupTest, TheChosenApplicationComesUpUnderTheStartBox) {
    struct Case {
        const char* what;
        AppIdentity app;
        std::string in_front;  // the program in front of the applet's windows
    };
    const Case cases[] = {
        {"today", app(kTodayAppName), "\\Windows\\shell32.exe"},
        {"anything else starts nothing", app(kDefaultAppName), "\\Windows\\calendar.exe"},
        {"shortcut", app(u"Notes", shortcut(u"Notes")), "\\Windows\\notes.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calendar is in front when the set-up starts.
        run([] { create_process(u"\\Windows\\calendar.exe", u"", nullptr); });
        device().wait_idle();
        const std::size_t from = trace_events().size();
        script_answer(device(), std::nullopt, u"OK");
        start(c.app);
        std::string last;
        const auto events = trace_events();
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].starts_with("foreground") && events[i].find("\\Tests\\") == std::string::npos)
                last = events[i];
        EXPECT_TRUE(last.ends_with(c.in_front)) << last;
        EXPECT_NE(start_box(), 0u);
        EXPECT_TRUE(complete(50, 60, u"x").configured);
    }
}

TEST_F(StylusSetupTest, TheStartBoxFollowsTwoThirdsOfEachMove) {
    script_answer(device(), std::nullopt, u"OK");
    start();
    const HWND box = start_box();
    ASSERT_NE(box, 0u);
    struct Case {
        int dx, dy;
        LONG left, top;  // the box's place after the move
    };
    // Each drag starts 2 pixels inside the box's corner the move leaves room for.
    const Case cases[] = {{30, 0, 113, 142}, {1, 0, 113, 142}, {-30, 0, 93, 142}, {0, 30, 93, 162}, {0, -1, 93, 162}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        const RECT before = rect_of(box);
        const int x = c.dx < 0 ? before.right - 3 : before.left + 2;
        const int y = c.dy < 0 ? before.bottom - 3 : before.top + 2;
        ui_driver::drag(device(), x, y, x + c.dx, y + c.dy, 0);
        const RECT after = rect_of(box);
        EXPECT_EQ(after.left, c.left);
        EXPECT_EQ(after.top, c.top);
        EXPECT_EQ(after.right - after.left, 54);
        EXPECT_EQ(after.bottom - after.top, 36);
    }
    // The box still ends the wait at a tap on Start.
    const RECT r = rect_of(box);
    ui_driver::tap(device(), 0, {r.left + 17, r.top + 13});
    ui_driver::tap(device(), 0, {100, 200});
    ui_driver::type(device(), u"d");
    EXPECT_TRUE(ui_driver::press_ok(device()));
    EXPECT_TRUE(finish().configured);
}

TEST_F(StylusSetupTest, ActivationLostBeforeATouchStoresNothing) {
    script_answer(device(), std::nullopt, u"OK");
    start(app(kTodayAppName));
    ui_driver::tap(device(), 0, {110, 155});  // Start
    ASSERT_TRUE(full_screen_state(device()).taskbar_hidden);
    // Another program comes to the front while the screen waits for the touch.
    spawn([] { set_foreground_window(find_window(standins::kTodayClass, nullptr)); });
    const Outcome done = finish();
    EXPECT_FALSE(done.configured);
    EXPECT_EQ(done.x, 7);
    EXPECT_EQ(done.y, 9);
    EXPECT_TRUE(done.applet_shown);
    const FullScreenState after = full_screen_state(device());
    EXPECT_FALSE(after.taskbar_hidden || after.start_icon_hidden || after.sip_button_hidden);
    shot("stylus-after-capture.png");
}

}  // namespace
