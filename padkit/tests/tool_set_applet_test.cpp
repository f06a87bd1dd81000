// The tool-set page on the device, run by the stand-in creator as a user would use it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/input.h"
#include "ce/shell.h"
#include "settings_dialog_fixture.h"
#include "toolnest_settings.h"
#include "toolset_host/toolset_host.h"

namespace {

using Lines = std::vector<std::string>;

constexpr char16_t kLauncherToday[] = u"Software\\Microsoft\\Today\\Items\\KORU Launcher";
constexpr char16_t kSysInfoToday[] = u"Software\\Microsoft\\Today\\Items\\KORU System Info";

class ToolSetPageTest : public padkit_test::SettingsDialogTest {
protected:
    ToolSetPageTest() { host::install_toolset_host(device()); }
    void start_page(std::u16string_view command_line = u"") {
        program_ = device().start(host::kToolsetHostPath, command_line);
        device().wait_idle();
    }
    void store(const char16_t* key, const char16_t* name, ce::DWORD value) {
        ce::HostScope scope(device());
        padkit_test::set_dword(key, name, value);
    }
    long long get_dword(const char16_t* key, const char16_t* name) {
        ce::HostScope scope(device());
        return padkit_test::get_dword(key, name);
    }
    void forget(const char16_t* key) {
        ce::HostScope scope(device());
        ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, key);
    }
};

// What is stored decides the boxes and which Settings buttons work; the two rows
// without a box always have theirs.
TEST_F(ToolSetPageTest, StartStatesFollowTheStoredSwitches) {
    struct Case {
        const char* what;
        long long buttons, launcher_today, sysinfo_today, minimize;  // -1: missing, -2: key missing
    };
    const Case cases[] = {
        {"all on", 1, 1, 1, 1},           {"all off", 0, 0, 0, 0}, {"values missing", -1, -1, -1, -1},
        {"keys missing", -2, -2, -2, -2}, {"mixed", 5, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget(padkit::kToolnestKey);
        forget(kLauncherToday);
        forget(kSysInfoToday);
        const auto put = [&](const char16_t* key, const char16_t* name, long long value) {
            if (value >= 0) store(key, name, ce::DWORD(value));
            if (value == -1) store(key, u"other", 1);
        };
        put(padkit::kToolnestKey, u"buttons", c.buttons);
        put(kLauncherToday, u"Enabled", c.launcher_today);
        put(kSysInfoToday, u"Enabled", c.sysinfo_today);
        put(padkit::kToolnestKey, u"minimize", c.minimize);
        start_page();
        const std::pair<int, int> rows[] = {{1110, 1117}, {1113, 1120}, {1115, 1122}, {1116, 1123}};
        const long long values[] = {c.buttons, c.launcher_today, c.sysinfo_today, c.minimize};
        for (std::size_t i = 0; i < 4; ++i) {
            const bool on = values[i] > 0;
            EXPECT_EQ(state(rows[i].first), on ? "checked" : "") << rows[i].first;
            EXPECT_EQ(state(rows[i].second), on ? "" : "disabled") << rows[i].second;
        }
        EXPECT_EQ(state(1111), "missing");
        EXPECT_EQ(state(1112), "missing");
        EXPECT_EQ(state(1118), "");
        EXPECT_EQ(state(1119), "");
        abandon();
    }
}

// Switched twice, a Today item is as stored: OK writes nothing for it and the stop
// tells the Today screen nothing.
TEST_F(ToolSetPageTest, ATodayItemSwitchedTwiceChangesNothing) {
    store(kLauncherToday, u"Enabled", 0);
    store(kSysInfoToday, u"Enabled", 1);
    start_page();
    check(1113, true);
    EXPECT_EQ(get_dword(kLauncherToday, u"Enabled"), 1);
    EXPECT_EQ(state(1120), "");
    check(1113, false);
    EXPECT_EQ(get_dword(kLauncherToday, u"Enabled"), 0);
    EXPECT_EQ(state(1120), "disabled");
    check(1115, false);
    check(1115, true);
    ok();
    EXPECT_EQ(get_dword(padkit::kToolnestKey, u"launcher today"), -1);
    EXPECT_EQ(get_dword(padkit::kToolnestKey, u"sysinfo today"), 1);  // it read 0 before
    EXPECT_EQ(trace_events("broadcast 0x1a 0xf2").size(), 1u);

    start_page();
    ok();
    EXPECT_EQ(trace_events("broadcast 0x1a 0xf2").size(), 1u);
}

// The boxes tell of focus changes as well as clicks: only a click switches anything.
TEST_F(ToolSetPageTest, FocusNotificationsOfTheBoxesSwitchNothing) {
    store(padkit::kToolnestKey, u"buttons", 1);
    store(padkit::kToolnestKey, u"minimize", 0);
    listen();
    ce::script_answer(device(), u"Buttons", u"No");  // a soft-reset question is answered, and counted
    start_page();
    for (int id : {1110, 1113, 1115, 1116}) {
        const ce::HWND box = control(id);
        run([&] {
            const ce::HWND page = ce::get_parent(box);
            // The focus comes, goes and comes back.
            for (ce::WORD notification : {ce::BN_SETFOCUS, ce::BN_KILLFOCUS, ce::BN_SETFOCUS})
                ce::send_message(page, ce::WM_COMMAND, ce::MAKEWPARAM(id, notification), ce::LPARAM(box));
        });
    }
    ok();
    // A switch of the minimize button would have told it to close; one of Buttons
    // Mapping would have started the resident program and asked for a soft reset.
    EXPECT_EQ(notified(), Lines{});
    EXPECT_EQ(trace_events("message-box").size(), 0u);
    EXPECT_EQ(trace_events("start \\Program Files").size(), 0u);
    EXPECT_EQ(get_dword(padkit::kToolnestKey, u"buttons"), 1);
}

// Only clicks of the running page count: the same page run again asks for no soft
// reset the first run asked for.
TEST_F(ToolSetPageTest, ASecondRunWithoutClicksAsksForNoSoftReset) {
    store(padkit::kToolnestKey, u"buttons", 1);
    ce::script_answer(device(), u"Buttons", u"No");
    start_page(u"again");
    check(1110, false);
    ui_driver::press_ok(device());
    EXPECT_EQ(trace_events("message-box").size(), 1u);
    EXPECT_EQ(state(1110), "") << "the page again, as stored";
    ok();
    EXPECT_EQ(trace_events("message-box").size(), 1u);
}

// Without the tool family's folder the minimize button cannot be found: nothing is
// started and no start-up shortcut points nowhere.
TEST_F(ToolSetPageTest, MinimizeWithoutTheInstallFolderStartsNothing) {
    listen();
    start_page();
    check(1116, true);
    EXPECT_EQ(state(1123), "");
    EXPECT_EQ(trace_events("start-failed").size(), 0u);
    run([] {
        const std::u16string link = ce::sh_get_special_folder_path(ce::CSIDL_STARTUP) + u"\\minimize.exe.lnk";
        EXPECT_EQ(ce::get_file_attributes(link), ce::INVALID_FILE_ATTRIBUTES);
    });
    check(1116, false);
    EXPECT_EQ(notified(), Lines{"5 2"});
    ok();
    EXPECT_EQ(get_dword(padkit::kToolnestKey, u"minimize"), 0);
}

// Each Settings button opens its component's dialog over the page; the Today launcher
// row opens the program list alone.
TEST_F(ToolSetPageTest, SettingsButtonsOpenTheirDialogs) {
    store(kLauncherToday, u"Enabled", 1);
    store(kSysInfoToday, u"Enabled", 1);
    store(padkit::kToolnestKey, u"minimize", 1);
    start_page();
    shot("tool_set_page.png");
    const struct {
        int button;
        int shows;      // a control of the dialog
        int not_shown;  // a control it has not
    } rows[] = {
        {1118, 1125, 0}, {1119, 1141, 0}, {1120, 1133, 1125}, {1122, 1149, 0}, {1123, 1162, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        click(row.button);
        EXPECT_NE(state(row.shows), "missing");
        if (row.not_shown) {
            EXPECT_EQ(state(row.not_shown), "missing");
        }
        ui_driver::press_ok(device());
        EXPECT_EQ(state(1110), "") << "back on the page";
    }
    abandon();
}

// Without a stylus: the focus starts on the first control, Tab goes round every usable
// one of the page and of a settings dialog, Space switches a box and Enter presses
// the focused button, or OK.
TEST_F(ToolSetPageTest, TheKeyboardAloneReachesEveryControl) {
    store(kLauncherToday, u"Enabled", 0);
    start_page();
    const auto focused = [this] {
        for (const std::string& line : screen()) {
            std::istringstream words(line);
            std::string handle;
            int id = 0;
            if (line.rfind("  ", 0) == 0 && line.find(" focus") != std::string::npos && words >> handle >> id)
                return id;
        }
        return 0;
    };
    const auto key = [this](ce::BYTE vk) { ui_driver::type_key(device(), vk); };
    std::vector<int> order;
    for (int i = 0; i < 7; ++i) {
        order.push_back(focused());
        key(ce::VK_TAB);
    }
    EXPECT_EQ(order, (std::vector<int>{1118, 1119, 1110, 1113, 1115, 1116, 1118}));
    key(ce::VK_TAB);
    key(ce::VK_TAB);
    ASSERT_EQ(focused(), 1113);
    key(ce::VK_SPACE);
    EXPECT_EQ(get_dword(kLauncherToday, u"Enabled"), 1);
    EXPECT_EQ(state(1120), "");

    for (int i = 0; i < 5; ++i) key(ce::VK_TAB);  // past its Settings button, usable now
    ASSERT_EQ(focused(), 1119);
    key(ce::VK_RETURN);  // the switcher's settings
    ASSERT_EQ(focused(), 1141);
    key(ce::VK_SPACE);
    key(ce::VK_TAB);
    ASSERT_EQ(focused(), 1142);
    ui_driver::type(device(), u"\\a.bmp");
    key(ce::VK_RETURN);
    EXPECT_EQ(state(1110), "") << "back on the page";
    EXPECT_EQ(get_dword(padkit::kSwitcherKey, u"caption"), 1);
    abandon();
}

}  // namespace
