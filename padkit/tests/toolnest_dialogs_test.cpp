// The minimize-button, switcher and system-information dialogs as a user sees and
// uses them, and what they leave for the companions' readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "padkit/launcher_dialogs.h"
#include "padkit/toolnest_dialogs.h"
#include "settings_dialog_fixture.h"
#include "toolnest_settings.h"

namespace {

using padkit::kMinimizeButtonKey;
using padkit::kSwitcherKey;
using padkit::kSystemInfoKey;
using padkit_test::SettingsDialogTest;
using Lines = std::vector<std::string>;

class ToolnestDialogTest : public SettingsDialogTest {
protected:
    Lines read(std::string_view what) { return padkit::read_toolnest_from_helper_process(device(), what).value(); }
    // Each registry helper holds a ce::HostScope on device() only for the length of its one call.
    long long get_dword(const char16_t* key, const char16_t* name) {
        ce::HostScope scope(device());
        return padkit_test::get_dword(key, name);
    }
    bool key_exists(const char16_t* key) {
        ce::HostScope scope(device());
        return padkit_test::key_exists(key);
    }
    void store(const char16_t* key, const char16_t* name, ce::DWORD value) {
        ce::HostScope scope(device());
        padkit_test::set_dword(key, name, value);
    }
};

TEST_F(ToolnestDialogTest, MinimizeGesturesAreStoredAndTheButtonTold) {
    listen();
    open_dialog<padkit::MinimizeButtonDlg>();
    EXPECT_EQ(text_of(1162), "Minimize");
    for (int id : {1164, 1166, 1168, 1170}) EXPECT_EQ(text_of(id), "<none>") << id;
    choose(1164, u"Today");
    shot("minimize_button.png");
    ok();
    // Exactly one notification line, "5 0", is recorded for the confirmed dialog.
    EXPECT_EQ(notified(), Lines{"5 0"});
    EXPECT_EQ(get_dword(kMinimizeButtonKey, u"Tap"), 4);
    EXPECT_EQ(get_dword(kMinimizeButtonKey, u"Double Tap"), 5);
    for (const char16_t* name : {u"Tap n Hold", u"Shift Down", u"Shift Left"})
        EXPECT_EQ(get_dword(kMinimizeButtonKey, name), 0);
    // The helper process reads the same five values in its fixed order, so what the dialog stores
    // is what the companions see.
    EXPECT_EQ(read("minimize"), (Lines{"Tap 4", "Double Tap 5", "Tap n Hold 0", "Shift Down 0", "Shift Left 0"}));
}

TEST_F(ToolnestDialogTest, SwitcherSettingsFromAZeroedRecordToTheReader) {
    listen();
    open_dialog<padkit::SwitcherSettingsDlg>();
    // From nothing stored, the boxes 1142, 1143 and 1145 that depend on 1141 or 1144 start
    // disabled, and 1146 is the checked one of the 1146/1147 pair.
    EXPECT_EQ(state(1141), "");
    EXPECT_EQ(state(1142), "disabled");
    EXPECT_EQ(state(1143), "disabled");
    EXPECT_EQ(state(1144), "");
    EXPECT_EQ(state(1145), "disabled");
    EXPECT_EQ(text_of(1145), "");  // no delay chosen
    EXPECT_EQ(state(1146), "checked");
    EXPECT_EQ(state(1147), "");

    // Checking 1141 is what makes 1142 usable for the typed file name.
    check(1141, true);
    EXPECT_EQ(state(1142), "");
    click(1142);
    ui_driver::type(device(), u"\\Caption\\mine.bmp");
    check(1144, true);
    // "2 seconds" is stored as 2000 ms, as the final check reads back.
    choose(1145, u"2 seconds");
    // Checking 1147 clears 1146, so the two hold a single choice.
    check(1147, true);
    EXPECT_EQ(state(1146), "");
    check(1148, true);
    shot("switcher_settings.png");
    ok();
    EXPECT_EQ(notified(), Lines{"2 0"});
    EXPECT_EQ(read("switcher"), (Lines{"caption 1", "caption file \\Caption\\mine.bmp", "autoselect 1",
                                       "autoselect after 2000", "view 1", "show addons 1"}));
    EXPECT_EQ(get_dword(kSwitcherKey, u"autoselect after"), 2000);
}

// The file box takes no more than the 259 characters stored, so what it shows is what OK
// keeps: the end of a longer name is refused as it is typed, not cut away unseen.
TEST_F(ToolnestDialogTest, SwitcherCaptionFileHoldsWhatIsStored) {
    open_dialog<padkit::SwitcherSettingsDlg>();
    check(1141, true);
    click(1142);
    // The name is 318 characters (14 for the folder, 300, then 4 for ".bmp"), so typing runs 59
    // past what the box takes.
    const std::string name = "\\Storage Card\\" + std::string(300, 'n') + ".bmp";
    // Copying char by char into char16_t is exact here because the name holds only ASCII.
    ui_driver::type(device(), std::u16string(name.begin(), name.end()));
    const std::string shown = text_of(1142);
    EXPECT_EQ(shown, name.substr(0, 259));
    ok();
    // Index 1 is the "caption file" line of the switcher record.
    EXPECT_EQ(read("switcher")[1], "caption file " + shown);
}

// A stored delay shows as the whole seconds it holds when they are on the list; OK
// stores what is shown.
TEST_F(ToolnestDialogTest, SwitcherDelaysShowAsWholeSeconds) {
    struct Case {
        ce::DWORD stored;
        std::string shown;
        long long saved;
    };
    // 999 and 5000 fall off the list and show empty, saving 0; 2500 and 4999 show their whole
    // seconds and save 2000 and 4000, dropping the rest of the second.
    for (const Case& c : {Case{999, "", 0}, Case{1000, "1 second", 1000}, Case{2500, "2 seconds", 2000},
                          Case{4999, "4 seconds", 4000}, Case{5000, "", 0}}) {
        SCOPED_TRACE(c.stored);
        // "autoselect" is stored as 1 each round so 1144 opens checked and the delay box holds the
        // stored delay.
        store(kSwitcherKey, u"autoselect", 1);
        store(kSwitcherKey, u"autoselect after", c.stored);
        open_dialog<padkit::SwitcherSettingsDlg>();
        EXPECT_EQ(state(1144), "checked");
        EXPECT_EQ(text_of(1145), c.shown);
        ok();
        EXPECT_EQ(get_dword(kSwitcherKey, u"autoselect after"), c.saved);
    }
}

// With nothing stored, nine boxes open checked, 1153 opens enabled but unchecked, and 1160 opens
// unchecked.
TEST_F(ToolnestDialogTest, SystemInfoWithNothingStoredShowsEverythingOn) {
    open_dialog<padkit::SystemInfoOptionsDlg>();
    for (int id : {1149, 1150, 1151, 1154, 1155, 1156, 1157, 1158, 1159}) EXPECT_EQ(state(id), "checked") << id;
    EXPECT_EQ(state(1153), "");
    EXPECT_EQ(state(1152), "disabled");  // made so
    EXPECT_EQ(state(1160), "");
    shot("system_info_options.png");
}

// Which controls each stored state and each click leaves usable.
TEST_F(ToolnestDialogTest, SystemInfoGroupsCascade) {
    // Battery monitoring on with its extra flag off and value 3, memory monitoring off with its
    // extra flag on and value 2.
    store(kSystemInfoKey, u"Batary Monitor", 1);
    store(kSystemInfoKey, u"Additional Battary Monitor", 0);
    store(kSystemInfoKey, u"Additional Battary Monitor Value", 3);
    store(kSystemInfoKey, u"Memory Monitor", 0);
    store(kSystemInfoKey, u"Additional Memory Monitor", 1);
    store(kSystemInfoKey, u"Additional Memory Monitor Value", 2);
    open_dialog<padkit::SystemInfoOptionsDlg>();
    // Value 3 checks 1152 and the extra battery flag being off disables it; with memory off, 1155
    // to 1157 and 1158 are disabled.
    EXPECT_EQ(state(1150), "");
    EXPECT_EQ(state(1152), "checked disabled");
    EXPECT_EQ(state(1151), "disabled");
    EXPECT_EQ(state(1154), "");
    for (int id : {1155, 1156, 1157}) EXPECT_EQ(state(id), "disabled") << id;
    EXPECT_EQ(state(1158), "checked disabled");
    EXPECT_EQ(state(1160), "checked");  // its group follows 1158's flag, not 1154's

    struct Step {
        int click;
        std::vector<std::pair<int, std::string>> then;
    };
    // Each step clicks one box and lists the states that must follow: 1150 enables 1151 to 1153,
    // 1149 off disables that group keeping its checks, 1154 on enables the memory controls, and
    // 1158 off disables 1159 and 1160.
    const Step steps[] = {
        {1150, {{1151, ""}, {1152, "checked"}, {1153, ""}}},
        {1149, {{1150, "checked disabled"}, {1151, "disabled"}, {1152, "checked disabled"}}},
        {1149, {{1150, "checked"}, {1152, "checked"}}},
        {1154, {{1155, ""}, {1158, "checked"}, {1159, ""}, {1160, "checked"}}},
        {1158, {{1159, "disabled"}, {1160, "checked disabled"}}},
        {1154, {{1155, "disabled"}, {1158, "disabled"}, {1160, "checked disabled"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click);
        click(step.click);
        for (const auto& [id, words] : step.then) EXPECT_EQ(state(id), words) << id;
    }
    // A reading radio takes only its own group's check.
    click(1153);
    EXPECT_EQ(state(1152), "");
    EXPECT_EQ(state(1151), "");
    EXPECT_EQ(state(1153), "checked");
    EXPECT_EQ(state(1160), "checked disabled");
}

TEST_F(ToolnestDialogTest, SystemInfoConfirmedFromTheCompanionsExport) {
    listen();
    // The dialog is opened through the DLL's export, as a companion opens it, starting from the
    // all-on record.
    open_export("StartSystemInfoOptionsDlg");
    click(1153);
    check(1154, false);
    ok();
    EXPECT_EQ(notified(), Lines{"4 0"});
    // Clicking 1153 stores the extra battery value 2, and unchecking 1154 turns only "Memory
    // Monitor" to 0, leaving its other fields at 1.
    EXPECT_EQ(read("sysinfo"),
              (Lines{"Batary Monitor 1", "Additional Battary Monitor 1", "Additional Battary Monitor Value 2",
                     "Memory Monitor 0", "Storage 1", "Program 1", "Storage Card 1", "Additional Memory Monitor 1",
                     "Additional Memory Monitor Value 1"}));
}

// A dialog whose program ends without OK confirms nothing.
TEST_F(ToolnestDialogTest, LeftWithoutOkNothingIsWrittenOrSent) {
    // Each dialog is changed and then left by abandon, never confirmed.
    listen();
    open_dialog<padkit::MinimizeButtonDlg>();
    choose(1162, u"Close");
    abandon();
    open_dialog<padkit::SwitcherSettingsDlg>();
    check(1141, true);
    abandon();
    open_dialog<padkit::SystemInfoOptionsDlg>();
    check(1149, false);
    abandon();
    EXPECT_EQ(notified(), Lines{});
    // None of the three keys exists afterwards, so no dialog creates its key before it is
    // confirmed.
    for (const char16_t* key : {kMinimizeButtonKey, kSwitcherKey, kSystemInfoKey}) EXPECT_FALSE(key_exists(key));
}

// Turned, every dialog shows each of its controls whole, none over another (a sheet's
// above its tab strip, on both pages); turned back, each is where it was.
TEST_F(ToolnestDialogTest, EveryControlShowsOnATurnedScreen) {
    struct Case {
        const char* what;
        void (ToolnestDialogTest::*open)();
        int tabs;  // the tab strip's top when turned, 0 without one
    };
    // Only the launcher sheet has a tab strip, at 169 when turned; the others pass 0.
    const Case cases[] = {
        {"switcher", &ToolnestDialogTest::open_dialog<padkit::SwitcherSettingsDlg>, 0},
        {"system information", &ToolnestDialogTest::open_dialog<padkit::SystemInfoOptionsDlg>, 0},
        {"minimize button", &ToolnestDialogTest::open_dialog<padkit::MinimizeButtonDlg>, 0},
        {"launcher programs", &ToolnestDialogTest::open_dialog<padkit::LauncherProgramsSheet>, 0},
        {"launcher sheet", &ToolnestDialogTest::open_dialog<padkit::LauncherSettingsSheet>, 169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (this->*c.open)();
        // The upright layout is captured so the layout after turning back can be compared with it.
        const Lines upright = screen();
        run([] { padkit_test::turn_screen(ce::DMDO_90); });
        // Waiting for the device to go idle lets the dialog finish laying out before it is
        // measured.
        device().wait_idle();
        // An empty list from misplaced means no control is cut off or over another.
        EXPECT_EQ(misplaced(c.tabs), Lines{});
        if (c.tabs) {
            // Page 1 of the tab strip 1125 is checked too, then page 0 is restored so the upright
            // comparison sees the page it captured.
            EXPECT_TRUE(ui_driver::choose_tab(device(), control(1125), 1));
            EXPECT_EQ(misplaced(c.tabs), Lines{});
            EXPECT_TRUE(ui_driver::choose_tab(device(), control(1125), 0));
        }
        run([] { padkit_test::turn_screen(ce::DMDO_0); });
        device().wait_idle();
        EXPECT_EQ(screen(), upright);
        // Each case ends by abandoning its dialog, so the next opens from nothing stored.
        abandon();
    }
}

}  // namespace
