// Which settings a press uses: the application in front and the orientation.
#include "ce/system.h"
#include "engine/registry_node.h"
#include "foreground_app.h"
#include "resident_fixture.h"

using engine::ButtonSettingsDb;
using engine::RegistryNode;

namespace residenttest {
namespace {

// One row per foreground case: the program to start (nullptr starts none), its command line,
// whether a "<Today>" entry is stored, and the one action name expected after a single tap of
// VK_APP1.
struct FrontCase {
    const char16_t* program;  // nullptr: the desktop stays in front
    // Passed to device().start; for poutlook.exe it decides the view, so "contacts" reaches the
    // "Contacts" entry while "Inbox" reaches no entry of its own.
    const char16_t* arguments;
    // When false, no "<Today>" entry exists and the desktop case expects "calendar", the action
    // the default settings give code 0xC1.
    bool today_entry;
    const char16_t* action;
};

class ForegroundDispatchTest : public ResidentTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(ForegroundDispatchTest, PressUsesTheSettingsOfTheApplicationInFront) {
    const FrontCase& c = GetParam();
    start_buttons();
    {
        ce::HostScope scope(device());
        // Press kind 1 with action kind 1, so put_assignment names the action "notes-action" and
        // links it to \Windows\notes-action.exe.
        put_assignment(u"Settings", u"Notes", u"\\Windows\\notes.exe", 0xC1, 1, 1, u"notes-action");
        // Programs in \Windows are also found by their bare file name.
        put_assignment(u"Settings", u"Contacts book", u"addrbook.exe", 0xC1, 1, 1, u"addrbook-action");
        // Entries with an empty module can only be reached by the name NameForegroundApp gives the
        // front program, such as "Messaging" for tmail.exe.
        put_assignment(u"Settings", u"Contacts", u"", 0xC1, 1, 1, u"contacts-action");
        put_assignment(u"Settings", u"Messaging", u"", 0xC1, 1, 1, u"messaging-action");
        if (c.today_entry) put_assignment(u"Settings", u"<Today>", u"", 0xC1, 1, 1, u"today-action");
    }
    // Event 0 makes the resident program reload its settings; without it the press below would
    // still use the tree from start-up.
    notify(0);
    if (c.program) {
        device().start(c.program, c.arguments);
        // Waiting for idle puts the started program in front before the press is measured.
        device().wait_idle();
    }
    // VK_APP1 reaches the rows stored under code 0xC1, and 100 ms down counts as a tap (kind 1).
    press(ce::VK_APP1, 100);
    EXPECT_EQ(actions(), std::vector<std::u16string>{c.action});
}

// The "Inbox" and calendar.exe rows have no entry of their own, so they fall back to "<Default>"
// and its "calendar" tap.
INSTANTIATE_TEST_SUITE_P(Fronts, ForegroundDispatchTest,
                         ::testing::Values(FrontCase{nullptr, u"", true, u"today-action"},
                                           FrontCase{nullptr, u"", false, u"calendar"},
                                           FrontCase{u"\\Windows\\notes.exe", u"", true, u"notes-action"},
                                           FrontCase{u"\\Windows\\addrbook.exe", u"", true, u"addrbook-action"},
                                           FrontCase{u"\\Windows\\poutlook.exe", u"contacts", true, u"contacts-action"},
                                           FrontCase{u"\\Windows\\poutlook.exe", u"Inbox", true, u"calendar"},
                                           FrontCase{u"\\Windows\\tmail.exe", u"", true, u"messaging-action"},
                                           FrontCase{u"\\Windows\\calendar.exe", u"", true, u"calendar"}));

// The cases show that poutlook.exe views are named from their title whatever the case of module or
// title ("tasks" gives "Tasks"). "Outlook E-mail" gives a name only for tmail.exe, and only with
// that exact case; otherwise the module path is used.
TEST(ForegroundAppTest, ProgramsAreKnownByTitleOrByModule) {
    using By = keyloomd::ForegroundApp::By;
    const struct {
        std::u16string_view module, title;
        By by;
        std::u16string_view text;
    } cases[] = {
        {u"\\Windows\\poutlook.exe", u"Calendar", By::Name, u"Calendar"},
        {u"\\WINDOWS\\POUTLOOK.EXE", u"tasks", By::Name, u"Tasks"},
        {u"\\Windows\\poutlook.exe", u"Outlook E-mail", By::Nothing, u""},
        {u"\\Windows\\tmail.exe", u"Outlook E-mail", By::Name, u"Messaging"},
        {u"\\Windows\\tmail.exe", u"outlook e-mail", By::Module, u"\\Windows\\tmail.exe"},
        {u"\\Windows\\notes.exe", u"Calendar", By::Module, u"\\Windows\\notes.exe"},
    };
    for (const auto& c : cases) {
        const keyloomd::ForegroundApp app = keyloomd::NameForegroundApp(c.module, c.title);
        // Module and title are streamed so a failing row can be told apart.
        EXPECT_EQ(app.by, c.by) << ce::to_utf8(c.module) << " " << ce::to_utf8(c.title);
        EXPECT_EQ(app.text, c.text);
    }
}

using LandscapeTest = ResidentTest;

TEST_F(LandscapeTest, RotationSwitchesToTheLandscapeSettingsAndTodayLabels) {
    start_buttons();
    {
        ce::HostScope scope(device());
        // Only the landscape tree has a "<Default>" entry for 0xC1, so a portrait tap falls back
        // to "calendar".
        put_assignment(u"LandscapeSettings", u"<Default>", u"", 0xC1, 1, 1, u"wide");
        // Code 112 is the Today soft key whose label lives under kToday112.
        put_assignment(u"Settings", u"<Today>", u"", 112, 1, 1, u"tall-left");
        put_assignment(u"LandscapeSettings", u"<Today>", u"", 112, 1, 1, u"wide-left");
    }
    notify(0);
    // Reads the label's default value, which the resident program writes from the tree of the
    // current orientation.
    const auto left_label = [&] {
        ce::HostScope scope(device());
        return get_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr);
    };
    EXPECT_EQ(left_label(), u"tall-left");

    // The change is made inside a HostScope, then the device is left to settle so the resident
    // program has handled the rotation before anything is checked.
    const auto rotate = [&](DWORD orientation) {
        {
            ce::HostScope scope(device());
            ce::set_display_orientation(device(), orientation);
        }
        device().wait_idle();
    };
    // A program without settings of its own in front: "<Default>" of the orientation.
    device().start(u"\\Windows\\notes.exe");
    // In landscape the label comes from LandscapeSettings, and notes.exe, having no entry, gets
    // the landscape "<Default>" tap "wide".
    rotate(ce::DMDO_90);
    EXPECT_EQ(left_label(), u"wide-left");
    press(ce::VK_APP1, 100);
    rotate(ce::DMDO_0);
    EXPECT_EQ(left_label(), u"tall-left");
    press(ce::VK_APP1, 100);
    // One action per press, in order: the landscape press first, then the portrait one.
    EXPECT_EQ(actions(), (std::vector<std::u16string>{u"wide", u"calendar"}));
}

TEST_F(LandscapeTest, OnlyTheOrientationChangeRewritesTheTodayLabels) {
    start_buttons();
    {
        ce::HostScope scope(device());
        put_assignment(u"Settings", u"<Today>", u"", 112, 1, 1, u"tall-left");
    }
    notify(0);
    const auto label = [&] {
        ce::HostScope scope(device());
        return get_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr);
    };
    const auto mark_label = [&] {
        ce::HostScope scope(device());
        // A foreign label shows whether a message rewrote the key.
        set_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr, u"someone else's");
    };
    // The message is sent from the device thread through run, to the window recorded as "resident
    // HWND".
    const auto setting_changed = [&](ce::WPARAM what) {
        const ce::HWND resident = resident_window();
        run([=] { ce::send_message(resident, ce::WM_SETTINGCHANGE, what, 0); });
    };
    mark_label();
    // Three other wParam values, 0 among them; none of them may touch the label.
    for (const ce::WPARAM other : {ce::WPARAM(0), ce::WPARAM(0x2F), ce::WPARAM(0x3001)}) {
        setting_changed(other);
        EXPECT_EQ(label(), u"someone else's") << other;
    }
    // Only this wParam writes the label again from the settings.
    setting_changed(ce::SETTINGCHANGE_ORIENTATION);
    EXPECT_EQ(label(), u"tall-left");
}

using ResidentWindowTest = ResidentTest;

TEST_F(ResidentWindowTest, OnlyAPlainActivationHidesTheWindow) {
    start_buttons();
    const ce::HWND resident = resident_window();
    const auto activated = [&](ce::WORD how) {
        bool visible = false;
        run([&] {
            // The window is shown without activation first, so visibility afterwards shows what
            // WM_ACTIVATE alone did.
            ce::show_window(resident, ce::SW_SHOWNOACTIVATE);
            ce::send_message(resident, ce::WM_ACTIVATE, ce::MAKEWPARAM(how, 0), 0);
            visible = ce::is_window_visible(resident);
        });
        return visible;
    };
    // A click activation leaves the window visible; a plain WA_ACTIVE hides it.
    EXPECT_TRUE(activated(ce::WA_CLICKACTIVE));
    EXPECT_FALSE(activated(ce::WA_ACTIVE));
}

// Without a desktop window, "nothing in front" must not pass for the desktop.
class NoDesktopTest : public kltest::DeviceTest {};

TEST_F(NoDesktopTest, NothingInFrontUsesTheDefaultsAndTheDesktopUsesToday) {
    run([] {
        RegistryNode root(keyloomd::kSettingsKey);
        ButtonSettingsDb db;
        db.Load(&root);
        put_assignment(u"Settings", u"<Today>", u"", 0xC1, 1, 1, u"today-action");
        // The second Load reads the "<Today>" entry written after the first one.
        db.Load(&root);
        // With no foreground window at all, "<Default>" is used even though a "<Today>" entry
        // exists.
        ASSERT_EQ(ce::get_foreground_window(), 0u);
        EXPECT_EQ(keyloomd::SettingsInFront(db)->Identity().name, u"<Default>");

        ce::WNDCLASS wc;
        wc.lpfnWndProc = &ce::def_window_proc;
        wc.lpszClassName = keyloomd::kDesktopClass;
        ce::register_class(&wc);
        // A window of kDesktopClass titled kDesktopTitle, once shown, is taken for the desktop and
        // so selects "<Today>".
        const ce::HWND desktop = ce::create_window_ex(0, keyloomd::kDesktopClass, keyloomd::kDesktopTitle, ce::WS_POPUP,
                                                      0, 0, 10, 10, 0, 0, 0, nullptr);
        ce::show_window(desktop, ce::SW_SHOW);
        ASSERT_EQ(ce::get_foreground_window(), desktop);
        EXPECT_EQ(keyloomd::SettingsInFront(db)->Identity().name, u"<Today>");
    });
}

}  // namespace
}  // namespace residenttest
