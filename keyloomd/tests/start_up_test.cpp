// First start of the resident program: the default tree, the redirected commands,
// the recorded window; and the command line it is started with.
#include "ce/files.h"
#include "resident_fixture.h"

namespace residenttest {
namespace {

using StartUpTest = ResidentTest;

// Path of a row of the "<Default>" entry; rows are named "code:press kind" in hexadecimal, so
// settings_row(u"Settings", u"c1:1") ends in "Settings\<Default>\c1:1".
std::u16string settings_row(std::u16string_view tree, std::u16string_view row) {
    return std::u16string(kTree) + u"\\" + std::u16string(tree) + u"\\<Default>\\" + std::u16string(row);
}

TEST_F(StartUpTest, FirstStartBuildsDefaultsRedirectsButtonsAndRecordsItsWindow) {
    {
        ce::HostScope scope(device());
        // Too short to be a button's key: left alone.
        set_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\40C", nullptr, u"\\Windows\\notes.exe");
    }
    const DWORD pid = start_buttons();
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(device().is_running(pid));

    ce::HostScope scope(device());
    // A first start writes Version 1.
    EXPECT_EQ(get_dword(kTree, u"Version"), 1u);
    for (const char16_t* tree : {u"Settings", u"LandscapeSettings"}) {
        // Both trees get a tap row for 0xC1 linked to calendar.exe and a hold row with action type
        // 0.
        EXPECT_EQ(get_dword(settings_row(tree, u"c1:1"), u"action type"), 1u) << ce::to_utf8(tree);
        EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, settings_row(tree, u"c1:1"), u"application link"),
                  u"\\Windows\\calendar.exe");
        EXPECT_EQ(get_dword(settings_row(tree, u"c1:2"), u"action type"), 0u);
    }
    // Each button 40C1 to 40C5 is redirected to buttons.exe plus its code, with Flags 0, and gets
    // an Information key named by the decimal code, "C1" giving 193.
    for (const char16_t* code : {u"C1", u"C2", u"C3", u"C4", u"C5"}) {
        const std::u16string key = std::u16string(kShellKeys) + u"\\40" + code;
        EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, key, nullptr), kButtonsCommand + std::u16string(code));
        EXPECT_EQ(get_dword(key, u"Flags"), 0u);
        EXPECT_TRUE(key_exists(std::u16string(kTree) + u"\\Information\\" +
                               ce::from_utf8(std::to_string(std::stoul(ce::to_utf8(code), nullptr, 16)))));
    }
    EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\40C", nullptr), u"\\Windows\\notes.exe");

    const ce::HWND window = resident_window();
    DWORD owner = 0;
    ASSERT_TRUE(ce::is_window(window));
    // The recorded window belongs to the resident process and stays hidden.
    ce::get_window_thread_process_id(window, &owner);
    EXPECT_EQ(owner, pid);
    EXPECT_FALSE(ce::is_window_visible(window));
    // The desktop keeps the foreground, and a start without a key code runs nothing.
    EXPECT_EQ(ce::get_class_name(ce::get_foreground_window()), u"DesktopExplorerWindow");
    EXPECT_TRUE(actions().empty());
}

TEST_F(StartUpTest, DefaultTreeFollowsThePlatformButtons) {
    {
        ce::HostScope scope(device());
        // Without a 40C3 key the default tree has no c3:1 row.
        delete_key(std::u16string(kShellKeys) + u"\\40C3");
        const std::u16string c6 = std::u16string(kShellKeys) + u"\\40C6";
        // A new button 40C6 gets a default row whose action name, "notes", is taken from the
        // notes.exe command.
        set_sz(ce::HKEY_LOCAL_MACHINE, c6, nullptr, u"\\Windows\\notes.exe");
        set_sz(ce::HKEY_LOCAL_MACHINE, c6, u"ResetCmd", u"\\Windows\\notes.exe");
        set_sz(ce::HKEY_LOCAL_MACHINE, c6, u"Name", u"Button 6");
        // Named from its third character, the button's code is 0x75, not 0xC5.
        set_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\4075", u"ResetCmd", u"\\Windows\\tmail.exe");
    }
    start_buttons();
    ce::HostScope scope(device());
    EXPECT_FALSE(key_exists(settings_row(u"Settings", u"c3:1")));
    EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, settings_row(u"Settings", u"c6:1"), u"action name"), u"notes");
    EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, settings_row(u"Settings", u"75:1"), u"action name"), u"tmail");
    EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\40C6", nullptr),
              kButtonsCommand + std::u16string(u"C6"));
    EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\4075", nullptr),
              kButtonsCommand + std::u16string(u"75"));
}

TEST_F(StartUpTest, MoreButtonsThanTheModelsBaseSetGetAFixedTapKind) {
    {
        ce::HostScope scope(device());
        // Both extra keys need only a ResetCmd to count as buttons.
        for (const char16_t* name : {u"\\40C6", u"\\40C7"})
            set_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + name, u"ResetCmd", u"\\Windows\\notes.exe");
    }
    start_buttons();
    ce::HostScope scope(device());
    // Every code from 0xC1 to 0xC7 is expected to have event type 1.
    for (DWORD code = 0xC1; code <= 0xC7; ++code)
        EXPECT_EQ(
            get_dword(std::u16string(kTree) + u"\\Information\\" + ce::from_utf8(std::to_string(code)), u"event type"),
            1u)
            << code;
}

TEST_F(StartUpTest, WindowIsRecordedEvenWithoutASettingsKey) {
    {
        ce::HostScope scope(device());
        // The whole settings tree is removed before the start.
        delete_key(kTree);
    }
    start_buttons();
    EXPECT_TRUE([&] {
        ce::HostScope scope(device());
        return ce::is_window(resident_window());
    }());
    // ...so a press reaches it.
    press(ce::VK_APP1, 100);
    EXPECT_EQ(actions(), std::vector<std::u16string>{u"calendar"});
}

TEST_F(StartUpTest, LanguageFileNamedByLangLocalizesTheActionNames) {
    run([] {
        // UTF-16 with a byte-order mark, CRLF lines and tab-separated identifier and text; it is
        // written as two bytes per character.
        std::u16string text = u"\xFEFF// test texts\r\nIDS_ACTION_5\t<Startmenue>\r\n";
        const ce::HANDLE file = ce::create_file(u"\\Program Files\\KORU\\Keyloom\\Test.lng", ce::GENERIC_WRITE, 0,
                                                ce::CREATE_ALWAYS, ce::FILE_ATTRIBUTE_NORMAL);
        DWORD written = 0;
        ce::write_file(file, text.data(), DWORD(text.size() * 2), &written);
        ce::close_handle(file);
    });
    {
        ce::HostScope scope(device());
        // "Lang" names the file Test.lng written above.
        set_sz(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\KORU\\Keyloom", u"Lang", u"Test");
    }
    start_buttons();
    {
        ce::HostScope scope(device());
        // The kind 4 label, "<Start Menu>" without a language file, is expected to come from the
        // file as "<Startmenue>".
        put_assignment(u"Settings", u"<Today>", u"", 112, 1, 4);
    }
    notify(0);
    ce::HostScope scope(device());
    EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr), u"<Startmenue>");
}

// Cases: leading spaces are skipped, an optional 0x prefix and either letter case are taken,
// reading stops at the first non-hexadecimal character, and no digits at all ("", "zz", "0x")
// gives 0.
TEST(KeyCodeTest, CommandLineIsReadAsHexadecimal) {
    const struct {
        std::u16string_view command_line;
        DWORD code;
    } cases[] = {
        {u"c1", 0xC1},      {u"C1", 0xC1}, {u"  71", 0x71}, {u"0x40", 0x40},
        {u"c1 more", 0xC1}, {u"", 0},      {u"zz", 0},      {u"0x", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyloomd::ParseKeyCode(c.command_line), c.code) << ce::to_utf8(c.command_line);
}

}  // namespace
}  // namespace residenttest
