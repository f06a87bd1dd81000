// A stylus tap assigned to a button: the point taken from one touch on the screen,
// stored with the settings, and played by the resident program at a press.
#include "ce/dialog.h"
#include "engine/app_settings.h"
#include "engine/button_settings_db.h"
#include "engine/registry_node.h"
#include "resident_fixture.h"
#include "testing/ui_driver.h"

namespace residenttest {
namespace {

using StylusStoryTest = ResidentTest;

// The trace's time of the first event equal to `event`; -1 when none.
long long time_of(const std::vector<std::string>& lines, const std::string& event) {
    for (const std::string& line : lines) {
        const std::size_t first = line.find(' '), second = line.find(' ', first + 1);
        if (line.compare(second + 1, std::string::npos, event) == 0) return std::stoll(line.substr(0, first));
    }
    return -1;
}

TEST_F(StylusStoryTest, ATapTakenOnTheScreenIsPlayedByTheButton) {
    start_buttons();
    // The applet's Buttons page assigns a stylus tap to Button 3 of "<Default>".
    script_answer(device(), std::nullopt, u"OK");
    bool stored = false;
    const DWORD helper = spawn([&stored] {
        ce::WNDCLASS wc;
        wc.lpfnWndProc = &ce::def_window_proc;
        wc.lpszClassName = u"ButtonsPage";
        ce::register_class(&wc);
        ce::create_window_ex(0, u"ButtonsPage", u"Buttons", ce::WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0, nullptr);
        RegistryNode root(keyloomd::kSettingsKey);
        ButtonSettingsDb db;
        if (!db.Load(&root)) return;
        AppIdentity everything;
        everything.name = kDefaultAppName;
        db.SelectApplication(everything);
        AppIdentity stylus_tap;
        stylus_tap.kind = kKindStylusTap;
        stored = db.GetCurrentSettings(true)->SetAssignment(0xC3, 1, u"Button 3", stylus_tap);
        if (stored) db.Save(&root);
    });
    device().wait_idle();
    kltest::tap(device(), 0, {110, 155});  // Start
    kltest::tap(device(), 0, {100, 200});  // the capture window
    kltest::type(device(), u"b2");
    EXPECT_TRUE(kltest::press_ok(device()));
    device().wait_process(helper);
    ASSERT_TRUE(stored);
    notify(0);

    {
        ce::HostScope scope(device());
        const std::u16string row = std::u16string(kTree) + u"\\Settings\\<Default>\\c3:1";
        EXPECT_EQ(get_dword(row, u"action type"), 14u);
        EXPECT_EQ(get_dword(row, u"x"), 100u);
        EXPECT_EQ(get_dword(row, u"y"), 200u);
        EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, row, u"action name"), u"b2");
    }
    const std::size_t before = trace().size();
    press(ce::VK_APP3, 100);
    const auto lines = trace();
    const std::vector<std::string> pressed(lines.begin() + long(before), lines.end());
    const long long down = time_of(pressed, "mouse-down 100 200");
    ASSERT_GE(down, 0);
    EXPECT_EQ(time_of(pressed, "mouse-up 100 200") - down, 200);
    EXPECT_EQ(actions(), std::vector<std::u16string>{u"<b2 Stylus Tap Emulation>"});
}

}  // namespace
}  // namespace residenttest
