// The resident program and the other programs: settings reloads and closing by
// notification, and the Today screen's soft keys.
#include "resident_fixture.h"

namespace residenttest {
namespace {

using NotificationTest = ResidentTest;

// Its 319 characters still fit get_sz's buffer, which reads up to 599 characters.
const std::u16string kLongCommand = u"\\Windows\\notes.exe " + std::u16string(300, u'x');

TEST_F(NotificationTest, ReloadTakesEffectAndCloseRestoresThePlatformsCommands) {
    {
        ce::HostScope scope(device());
        // A button without a reset command of its own, and one with a long one.
        set_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\40C6", nullptr, u"\\Windows\\notes.exe");
        set_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\40C7", u"ResetCmd", kLongCommand);
    }
    // Started after those keys are written, so the first start sees both extra buttons.
    const DWORD resident = start_buttons();
    {
        ce::HostScope scope(device());
        put_assignment(u"Settings", u"<Default>", u"", 0xC1, 1, 1, u"changed");
    }
    notify(0);
    press(ce::VK_APP1, 100);
    EXPECT_EQ(actions(), std::vector<std::u16string>{u"changed"});

    // Event 2 closes the resident program, which must then exit with code 0.
    notify(2);
    EXPECT_EQ(device().wait_process(resident), 0u);
    ce::HostScope scope(device());
    // The recorded window value stays present but is reset to 0.
    EXPECT_EQ(get_dword(kTree, u"resident HWND"), 0u);
    // Each listed button gets its ResetCmd back as its default command, the long 40C7 one
    // included.
    for (const char16_t* name : {u"\\40C1", u"\\40C2", u"\\40C3", u"\\40C4", u"\\40C5", u"\\40C7"}) {
        const std::u16string key = std::u16string(kShellKeys) + name;
        const auto reset = get_sz(ce::HKEY_LOCAL_MACHINE, key, u"ResetCmd");
        ASSERT_TRUE(reset) << ce::to_utf8(name);
        EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, key, nullptr), reset) << ce::to_utf8(name);
    }
    // With no ResetCmd to restore, 40C6's command is left empty.
    EXPECT_EQ(get_sz(ce::HKEY_LOCAL_MACHINE, std::u16string(kShellKeys) + u"\\40C6", nullptr), u"");
    // Both Today soft keys get their labels and commands back: Calendar and Contacts.
    EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr), u"Calendar");
    EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday112, u"Open"), u"\\Windows\\calendar.exe");
    EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday113, nullptr), u"Contacts");
    EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday113, u"Open"), u"\\Windows\\poutlook.exe Contacts");
}

using TodaySoftKeyTest = ResidentTest;

TEST_F(TodaySoftKeyTest, SoftKeysRunTheTodayActionsAndShowTheirNames) {
    start_buttons();
    {
        ce::HostScope scope(device());
        // The trailing space follows the quoted program path in each Open command.
        EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday112, u"Open"),
                  u"\"\\Program Files\\KORU\\Keyloom\\portside.exe\" ");
        EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday113, u"Open"),
                  u"\"\\Program Files\\KORU\\Keyloom\\starboard.exe\" ");
        // No "<Today>" entry yet: no names.
        EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr), u"");
        EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday113, nullptr), u"");
        // Action kind 4 is stored without a name; its label comes out as "<Start Menu>".
        put_assignment(u"Settings", u"<Today>", u"", 112, 1, 4);
        put_assignment(u"Settings", u"<Today>", u"", 113, 1, 1, u"right-action");
    }
    notify(0);
    {
        ce::HostScope scope(device());
        EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr), u"<Start Menu>");
        EXPECT_EQ(get_sz(ce::HKEY_CURRENT_USER, kToday113, nullptr), u"right-action");
    }
    // The right soft key starts starboard.exe, which starts buttons.exe with 71; read as
    // hexadecimal that is 0x71 = 113, the code of the "right-action" row.
    press(ce::VK_TSOFT2, 100);
    EXPECT_EQ(started("\\Program Files\\KORU\\Keyloom\\starboard.exe").size(), 1u);
    EXPECT_EQ(started("\\Program Files\\KORU\\Keyloom\\buttons.exe 71").size(), 1u);
    EXPECT_EQ(actions(), std::vector<std::u16string>{u"right-action"});
}

TEST_F(TodaySoftKeyTest, VersionFourLeavesTheTodayKeysAlone) {
    // Under major version 4 the Today keys are the same before start, while running and after
    // close.
    device().profile().os_major = 4;
    const auto today_keys = [&] {
        ce::HostScope scope(device());
        return std::vector{
            get_sz(ce::HKEY_CURRENT_USER, kToday112, nullptr), get_sz(ce::HKEY_CURRENT_USER, kToday112, u"Open"),
            get_sz(ce::HKEY_CURRENT_USER, kToday113, nullptr), get_sz(ce::HKEY_CURRENT_USER, kToday113, u"Open")};
    };
    const auto before = today_keys();
    const DWORD resident = start_buttons();
    EXPECT_EQ(today_keys(), before);
    notify(2);
    device().wait_process(resident);
    EXPECT_EQ(today_keys(), before);
}

}  // namespace
}  // namespace residenttest
