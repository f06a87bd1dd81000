// The Buttons page as a user meets it: opened from the control panel with the resident
// program running, edited with taps, and confirmed or left.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/registry_text.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "keyloomd/keyloomd.h"
#include "padkit/button_mapping_applet.h"
#include "padkit_fixture.h"
#include "suite/install.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

constexpr char16_t kSettings[] = u"SOFTWARE\\Koru\\Keyloom";

class ButtonsPageTest : public kltest::StandardDeviceTest {
protected:
    ButtonsPageTest() { suite::install(device()); }

    // The resident program, then the page in the control panel.
    void open_page(bool resident = true) {
        if (resident && !resident_) {
            resident_ = device().start(keyloomd::kProgramPath);
            device().wait_idle();
        }
        panel_ = device().start(standins::kControlPanelPath, u"padkit.cpl, 0, 0");
        device().wait_idle();
    }
    HWND control(int id) { return ui_driver::find_control(device(), 0, id); }
    void choose(int id, std::u16string_view what) {
        ASSERT_TRUE(ui_driver::select(device(), control(id), what)) << to_utf8(what);
    }
    void ok() {
        ASSERT_TRUE(ui_driver::press_ok(device()));
        EXPECT_EQ(device().wait_process(panel_), 0u);
    }
    // The whole settings tree as .reg text.
    std::string tree() {
        HostScope scope(device());
        std::ostringstream out;
        export_registry_text(HKEY_LOCAL_MACHINE, kSettings, out);
        return out.str();
    }
    // A value under the settings key, as the page left it; -1 / "<missing>" when absent.
    long long dword(const std::u16string& key, const char16_t* name) {
        DWORD value = 0;
        return query(key, name, &value, 4) ? (long long)value : -1;
    }
    std::u16string text(const std::u16string& key, const char16_t* name) {
        char16_t value[128] = {};
        return query(key, name, value, sizeof value - 2) ? std::u16string(value) : u"<missing>";
    }
    bool exists(const std::u16string& key) { return query(key, nullptr, nullptr, 0); }
    bool query(const std::u16string& key, const char16_t* name, void* data, DWORD size) {
        HostScope scope(device());
        HKEY k = 0;
        const std::u16string path = std::u16string(kSettings) + u"\\" + key;
        if (reg_open_key_ex(HKEY_LOCAL_MACHINE, path.c_str(), 0, &k) != ERROR_SUCCESS) return false;
        const LONG read = name ? reg_query_value_ex(k, name, nullptr, static_cast<BYTE*>(data), &size) : ERROR_SUCCESS;
        reg_close_key(k);
        return read == ERROR_SUCCESS;
    }
    // The dump lines of one control and what it holds.
    std::vector<std::string> lines_of(int id) {
        const std::vector<std::string> all = ui_driver::dump(device());
        const std::string tag = " " + std::to_string(id) + " ";
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& line : all) {
            const bool top = line.rfind("  0x", 0) == 0;
            if (top) in = line.find(tag) != std::string::npos;
            if (in) out.push_back(line);
        }
        return out;
    }
    bool shows(int id, std::string_view text) {
        const auto lines = lines_of(id);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    void rotate(DWORD orientation) {
        run([orientation] { padkit_test::turn_screen(orientation); });
        device().wait_idle();
    }
    // Whether the list's selected row is in view, not scrolled off.
    bool selected_row_in_view() {
        HostScope scope(device());
        const HWND list = control(1174);
        const auto row = long(send_message(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
        const auto top = long(send_message(list, LVM_GETTOPINDEX, 0, 0));
        const auto rows = long(send_message(list, LVM_GETCOUNTPERPAGE, 0, 0));
        return row >= top && row < top + rows;
    }
    RECT rect_of(int id) {
        HostScope scope(device());
        RECT r;
        const HWND c = control(id);
        get_window_rect(c, &r);
        POINT origin{0, 0};
        client_to_screen(get_parent(c), &origin);
        return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    }

    // Gives row `row` of configuration `config` the action `action`, answering the
    // both-orientations question with `both`.
    void assign(std::u16string_view config, std::u16string_view row, std::u16string_view action, const char16_t* both) {
        choose(1172, config);
        choose(1174, row);
        script_answer(device(), u"KORU Keyloom", both);
        choose(1176, action);
    }
    // The user leaves the page another way than by OK: its program is ended.
    void leave() {
        run([pid = panel_] {
            const HANDLE panel = open_process(0, FALSE, pid);
            terminate_process(panel, 1);
            close_handle(panel);
        });
        device().wait_process(panel_);
    }

    DWORD resident_ = 0;
    DWORD panel_ = 0;
};

TEST_F(ButtonsPageTest, AssignsAHoldForBothOrientationsAndTheResidentProgramUsesIt) {
    open_page();
    EXPECT_TRUE(shows(1172, "COMBOBOX \"*<Default>\""));
    EXPECT_TRUE(shows(1174, "\"Button 1\" \"calendar\""));
    EXPECT_TRUE(shows(1174, "\"Button 1 (HOLD)\" \"<None>\""));
    EXPECT_TRUE(shows(1176, "COMBOBOX \"<None>\""));  // the first row's action

    choose(1172, u"Notes");
    choose(1174, u"Button 1 (HOLD)");
    script_answer(device(), u"KORU Keyloom", u"Yes");
    choose(1176, u"<Rotate Screen>");
    EXPECT_TRUE(shows(1174, "\"Button 1 (HOLD)\" \"<Rotate Screen>\""));
    const auto boxes = trace_events("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"KORU Keyloom\" \"Assign this action for both (Portrait and Landscape) screen "
                            "orientations\" 0x4 -> Yes"),
              std::string::npos);
    ok();

    EXPECT_EQ(dword(u"Settings\\Notes\\c1:2", u"action type"), 19);
    EXPECT_EQ(dword(u"Settings\\Notes\\c1:2", u"id"), 0xc1);
    EXPECT_EQ(dword(u"Settings\\Notes\\c1:2", u"type"), 2);
    EXPECT_EQ(text(u"Settings\\Notes\\c1:2", u"name"), u"Button 1 (HOLD)");
    // Notes had no landscape settings: "Yes" gives it its own there.
    EXPECT_EQ(dword(u"LandscapeSettings\\Notes\\c1:2", u"action type"), 19);

    // The resident program was told and reloads: Notes in front, a hold turns the screen.
    const DWORD notes = device().start(u"\\Windows\\notes.exe");
    device().wait_idle();
    press_button(device(), 0xc1, 600);
    device().wait_idle();
    EXPECT_EQ(trace_events("display-orientation"), std::vector<std::string>{"display-orientation 90"});
    EXPECT_TRUE(device().is_running(resident_));
    EXPECT_TRUE(device().is_running(notes));
}

TEST_F(ButtonsPageTest, ResetTurnsAProgramBackToDefaultAndRestoresTheBuiltInAssignments) {
    open_page();
    assign(u"Notes", u"Button 1 (HOLD)", u"<Rotate Screen>", u"No");
    assign(u"*<Default>", u"Button 1", u"<Start Menu>", u"Yes");
    assign(u"*<Default>", u"Left softkey (HOLD)", u"<Enter>", u"No");
    // The program left shows that it has settings of its own.
    EXPECT_TRUE(shows(1172, "\"*Notes\""));
    ok();
    EXPECT_EQ(dword(u"Settings\\Notes\\c1:2", u"action type"), 19);
    EXPECT_EQ(dword(u"Settings\\<Default>\\c1:1", u"action type"), 4);
    EXPECT_EQ(dword(u"LandscapeSettings\\<Default>\\c1:1", u"action type"), 4);  // "Yes": both
    EXPECT_EQ(dword(u"Settings\\<Default>\\70:2", u"action type"), 16);
    EXPECT_EQ(dword(u"LandscapeSettings\\<Default>\\70:2", u"action type"), 0);  // "No": portrait only
    const std::string edited = tree();

    // Cancel on either question, or leaving without OK, changes nothing.
    open_page();
    EXPECT_TRUE(shows(1176, "COMBOBOX \"<Enter>\""));  // the first row's action from the start
    script_answer(device(), u"Keyloom", u"Cancel");
    ASSERT_TRUE(ui_driver::click(device(), control(1173)));
    choose(1172, u"*Notes");
    ASSERT_TRUE(ui_driver::click(device(), control(1173)));
    EXPECT_TRUE(shows(1174, "\"Button 1 (HOLD)\" \"<Rotate Screen>\""));
    leave();
    EXPECT_EQ(tree(), edited);
    EXPECT_EQ(trace_events("message-box").size(), 5u);

    // OK on both: Notes goes back to "<Default>", "<Default>" to the platform's buttons.
    open_page();
    script_answer(device(), u"Keyloom", u"OK");
    choose(1172, u"*Notes");
    ASSERT_TRUE(ui_driver::click(device(), control(1173)));
    EXPECT_TRUE(shows(1172, "COMBOBOX \"*<Default>\""));
    EXPECT_TRUE(shows(1174, "\"Button 1\" \"<Start Menu>\""));
    ASSERT_TRUE(ui_driver::click(device(), control(1173)));
    EXPECT_TRUE(shows(1174, "\"Button 1\" \"calendar\""));
    EXPECT_TRUE(shows(1172, "\"Notes\""));
    ok();
    EXPECT_FALSE(exists(u"Settings\\Notes"));
    EXPECT_EQ(dword(u"Settings\\<Default>\\c1:1", u"action type"), 1);
}

TEST_F(ButtonsPageTest, LaysOutForTheTurnedScreen) {
    open_page(false);
    const ScreenCapture portrait = shot("buttons_page_portrait.png");
    EXPECT_EQ(rect_of(1174).bottom - rect_of(1174).top, 122);
    EXPECT_EQ(rect_of(1177).left, 5);
    EXPECT_TRUE(shows(1177, "\"Export settings\" 5,245 111x19"));
    // The rule above the two buttons, in page coordinates (0, 239) to (240, 239).
    POINT origin{0, 0};
    {
        HostScope scope(device());
        client_to_screen(get_foreground_window(), &origin);
    }
    EXPECT_EQ(portrait.at(origin.x + 2, origin.y + 239), 0u);

    rotate(DMDO_90);
    shot("buttons_page_landscape.png");
    EXPECT_EQ(rect_of(1174).bottom - rect_of(1174).top, 74);
    EXPECT_TRUE(shows(1177, "\"Export\" 240,46 75x20"));
    EXPECT_TRUE(shows(1178, "\"Import\" 240,71 75x20"));
    EXPECT_TRUE(shows(1176, "5,163"));
    // The list was filled again for the landscape settings.
    EXPECT_TRUE(shows(1174, "\"Button 1\" \"calendar\""));
    rotate(DMDO_0);
    EXPECT_TRUE(shows(1177, "\"Export settings\" 5,245 111x19"));
}

// Without a stylus: Tab reaches the list, the arrows choose a row, Tab the action
// list, which F4 opens and Enter closes on the entry chosen, assigning it.
TEST_F(ButtonsPageTest, KeysAloneChooseARowAndAssignItsAction) {
    open_page(false);
    const auto key = [this](BYTE vk) { ui_driver::type_key(device(), vk); };
    key(VK_TAB);
    key(VK_TAB);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_TRUE(shows(1174, "\"Button 1 (HOLD)\" \"<None>\" selected"));
    key(VK_TAB);
    key(VK_F4);
    key(VK_DOWN);
    script_answer(device(), u"KORU Keyloom", u"No");
    key(VK_RETURN);
    const std::vector<std::string> combo = lines_of(1176);
    ASSERT_FALSE(combo.empty());
    const std::size_t open = combo[0].find('"'), close = combo[0].rfind('"');
    ASSERT_LT(open, close);
    const std::string action = combo[0].substr(open, close - open + 1);
    EXPECT_NE(action, "\"<None>\"");
    EXPECT_TRUE(shows(1174, "\"Button 1 (HOLD)\" " + action + " selected")) << action;
    ok();
    EXPECT_TRUE(exists(u"Settings\\<Default>\\c1:2"));
}

// Tab reaches Export and Import; Enter there opens that dialog, not OK for the page.
TEST_F(ButtonsPageTest, EnterOnTheExportButtonOpensTheExport) {
    open_page(false);
    for (int i = 0; i < 4; ++i) ui_driver::type_key(device(), VK_TAB);
    ASSERT_NE(ui_driver::dump(device(), control(1177)).front().find(" focus"), std::string::npos);
    ui_driver::type_key(device(), VK_RETURN);
    EXPECT_TRUE(control(1185));  // the export's list
    ASSERT_TRUE(ui_driver::press_ok(device()));
    device().wait_idle();
    ui_driver::type_key(device(), VK_TAB);
    ASSERT_NE(ui_driver::dump(device(), control(1178)).front().find(" focus"), std::string::npos);
    ok();
}

// The row chosen stays chosen when the screen turns: the list shows the other
// orientation's settings for the same button, and the action list its action, and the
// row stays in view in the lower turned list.
TEST_F(ButtonsPageTest, TheChosenRowStaysChosenOverATurn) {
    open_page(false);
    choose(1174, u"Button 3");
    for (const DWORD orientation : {DMDO_90, DMDO_0}) {
        rotate(orientation);
        EXPECT_TRUE(shows(1174, "\"Button 3\" \"tmail\" selected")) << orientation;
        EXPECT_FALSE(shows(1174, "\"Left softkey (HOLD)\" \"<None>\" selected")) << orientation;
        EXPECT_TRUE(shows(1176, "COMBOBOX \"tmail\"")) << orientation;
        EXPECT_TRUE(selected_row_in_view()) << orientation;
    }
    ok();
}

// Closing the export dialog keeps the row chosen, and its action shown.
TEST_F(ButtonsPageTest, TheChosenRowStaysChosenOverAnExport) {
    open_page(false);
    choose(1174, u"Button 3");
    ASSERT_TRUE(ui_driver::click(device(), control(1177)));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    device().wait_idle();
    EXPECT_TRUE(shows(1174, "\"Button 3\" \"tmail\" selected"));
    EXPECT_FALSE(shows(1174, "\"Left softkey (HOLD)\" \"<None>\" selected"));
    EXPECT_TRUE(shows(1176, "COMBOBOX \"tmail\""));
    ok();
}

// A program picked but unchanged is not marked as having settings when the screen
// turns, nor when the export dialog closes after a turn under it; one with settings
// upright only is marked upright only.
TEST_F(ButtonsPageTest, ATurnMarksAPickedProgramOnlyForSettingsOfItsOwn) {
    open_page(false);
    choose(1172, u"Notes");
    rotate(DMDO_90);
    EXPECT_TRUE(shows(1172, "COMBOBOX \"Notes\""));
    ASSERT_TRUE(ui_driver::click(device(), control(1177)));
    rotate(DMDO_0);
    ASSERT_TRUE(ui_driver::press_ok(device()));
    device().wait_idle();
    EXPECT_TRUE(shows(1172, "COMBOBOX \"Notes\""));

    assign(u"Notes", u"Button 3", u"<Start Menu>", u"No");
    choose(1172, u"Contacts");
    choose(1172, u"*Notes");
    rotate(DMDO_90);
    EXPECT_TRUE(shows(1172, "COMBOBOX \"Notes\""));
    rotate(DMDO_0);
    EXPECT_TRUE(shows(1172, "COMBOBOX \"*Notes\""));
    choose(1172, u"Contacts");
    ok();
    EXPECT_TRUE(exists(u"Settings\\Notes"));
    EXPECT_FALSE(exists(u"LandscapeSettings\\Notes"));
    EXPECT_FALSE(exists(u"Settings\\Contacts"));
}

// A set-up the user cancels stores nothing.
TEST_F(ButtonsPageTest, ACancelledSetUpAssignsNothing) {
    open_page(false);
    script_answer(device(), u"Keyloom", u"Cancel");
    assign(u"Notes", u"Button 1 (HOLD)", u"<Stylus Tap Emulation>", u"Yes");
    EXPECT_TRUE(shows(1174, "\"Button 1 (HOLD)\" \"<None>\""));
    const auto boxes = trace_events("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"Keyloom\""), std::string::npos) << boxes[0];
    ok();
    EXPECT_FALSE(exists(u"Settings\\Notes"));
}

// The applet's texts, the action names of the engine inside it included, come from
// the language the suite is set to.
TEST_F(ButtonsPageTest, ShowsTheChosenLanguage) {
    run([] {
        const std::u16string text = u"\xFEFFIDS_ACTION_0 <Nichts>\r\nIDS_ACTION_17 <Drehen>\r\nIDS_RESET Zurueck\r\n";
        const HANDLE file = create_file(u"\\Program Files\\KORU\\Keyloom\\Test.lng", GENERIC_WRITE, 0, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL);
        DWORD written = 0;
        write_file(file, text.data(), DWORD(text.size() * 2), &written);
        close_handle(file);
        HKEY key = 0;
        reg_create_key_ex(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KORU\\Keyloom", 0, &key);
        const std::u16string lang = u"Test";
        reg_set_value_ex(key, u"Lang", REG_SZ, reinterpret_cast<const BYTE*>(lang.c_str()), 10);
        reg_close_key(key);
    });
    open_page(false);
    EXPECT_TRUE(shows(1173, "BUTTON \"Zurueck\""));
    EXPECT_TRUE(shows(1176, "COMBOBOX \"<Nichts>\""));
    EXPECT_TRUE(shows(1176, "\"<Drehen>\""));
    EXPECT_TRUE(shows(1174, "\"Button 1 (HOLD)\" \"<Nichts>\""));
    ok();
}

}  // namespace
