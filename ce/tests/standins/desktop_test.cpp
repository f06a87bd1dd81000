// The booted device: the desktop shell's windows, its registry, hardware buttons and
// the Today soft keys.
#include <atomic>

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "testing/device_fixture.h"

namespace {
using namespace ce;

// Fixture on the standard booted device. Each registry helper opens its own HostScope on device()
// only for the length of its calls, and the trace helpers turn the device trace into plain strings
// that the tests compare.
class DesktopTest : public kltest::StandardDeviceTest {
protected:
    // Reads a string value. A failed open or query returns a marker text ("<no key>" or "<no
    // value>") instead of stopping the test, so EXPECT_EQ shows what was missing. A null value
    // name reads the key's default value.
    std::u16string read_sz(HKEY root, const char16_t* key, const char16_t* value) {
        HostScope scope(device());
        HKEY k = 0;
        if (reg_open_key_ex(root, key, KEY_READ, &k) != ERROR_SUCCESS) return u"<no key>";
        char16_t buf[260] = {};
        // The size is given in bytes: 520 for the 260 UTF-16 units. Because the buffer is zeroed,
        // a stored text shorter than the buffer always ends in a null.
        DWORD size = sizeof buf;
        LONG r = reg_query_value_ex(k, value, nullptr, reinterpret_cast<BYTE*>(buf), &size);
        reg_close_key(k);
        return r == ERROR_SUCCESS ? std::u16string(buf) : u"<no value>";
    }
    // Creates the key if needed and writes the text as REG_SZ. ASSERT_EQ in a void helper returns
    // only from this helper, so the calling test goes on after a failed create.
    void set_sz(HKEY root, const char16_t* key, const char16_t* value, std::u16string_view text) {
        HostScope scope(device());
        HKEY k = 0;
        ASSERT_EQ(reg_create_key_ex(root, key, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        std::u16string s(text);
        // The byte count includes the terminating null at two bytes per unit; for example, "abc"
        // is written as (3 + 1) * 2 = 8 bytes.
        reg_set_value_ex(k, value, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()), DWORD((s.size() + 1) * 2));
        reg_close_key(k);
    }
    // The trace from the first line containing `from` on, without times.
    std::vector<std::string> events_from(const std::string& from) {
        // The marker line itself is kept. If no line contains the marker, the result is empty. A
        // line without a space gives npos + 1, which wraps to 0, so the whole line is kept.
        auto all = trace();
        std::vector<std::string> out;
        bool on = false;
        for (const auto& l : all) {
            on = on || l.find(from) != std::string::npos;
            // Dropping everything up to the first space leaves lines such as "0 button-down c1",
            // whose first word is a pid.
            if (on) out.push_back(l.substr(l.find(' ') + 1));
        }
        return out;
    }
    // Matches the pid at the start of a line returned by events_from.
    std::string pid_text(DWORD pid) { return std::to_string(pid) + " "; }
};

TEST_F(DesktopTest, BootShowsTodayInFrontWithTheTaskbarAtTheTopLeft) {
    HostScope scope(device());
    HWND today = find_window(standins::kTodayClass, standins::kTodayTitle);
    ASSERT_NE(today, 0u);
    EXPECT_EQ(get_foreground_window(), today);
    // Point (0, 0) is the top-left corner of the screen. The window there must be the taskbar,
    // owned by the desktop shell process.
    HWND bar = window_from_point(POINT{0, 0});
    EXPECT_EQ(get_class_name(bar), standins::kTaskbarClass);
    DWORD pid = 0;
    get_window_thread_process_id(bar, &pid);
    EXPECT_EQ(pid, standins::desktop_shell_pid(device()));
    EXPECT_EQ(process_image_path(device(), pid), standins::kDesktopShellPath);
}

TEST_F(DesktopTest, FreshRegistryHasTheButtonsAndTodayKeysAndARebootKeepsChanges) {
    const char16_t* keys = u"SOFTWARE\\Microsoft\\Shell\\Keys";
    {
        HostScope scope(device());
        HKEY k = 0;
        ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, keys, KEY_READ, &k), ERROR_SUCCESS);
        DWORD count = 0;
        reg_query_info_key(k, &count, nullptr, nullptr, nullptr, nullptr);
        reg_close_key(k);
        // The count read from the Keys key must match the five button keys listed below.
        EXPECT_EQ(count, 5u);
    }
    struct Case {
        const char16_t* key;
        const char16_t* command;
    } cases[] = {{u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1", u"\\Windows\\calendar.exe"},
                 {u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C2", u"\\Windows\\poutlook.exe"},
                 {u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C3", u"\\Windows\\tmail.exe"},
                 {u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C4", u"\\Windows\\notes.exe"},
                 {u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C5", u"\\Windows\\addrbook.exe"}};
    for (const Case& c : cases) {
        // On a fresh registry, both the default value and ResetCmd hold the same command.
        EXPECT_EQ(read_sz(HKEY_LOCAL_MACHINE, c.key, nullptr), c.command);
        EXPECT_EQ(read_sz(HKEY_LOCAL_MACHINE, c.key, u"ResetCmd"), c.command);
    }
    EXPECT_EQ(read_sz(HKEY_LOCAL_MACHINE, cases[2].key, u"Name"), u"Button 3");
    EXPECT_EQ(read_sz(HKEY_CURRENT_USER, u"Software\\Microsoft\\Today\\Keys\\113", u"Open"),
              u"\\Windows\\poutlook.exe Contacts");

    // One command is changed and another key's Name is deleted. After the reboot the new command
    // stays, and the deleted Name reads back as "Button 2", so boot writes it again.
    set_sz(HKEY_LOCAL_MACHINE, cases[0].key, nullptr, u"\"\\Program Files\\x.exe\" C1");
    {
        HostScope scope(device());
        HKEY k = 0;
        reg_open_key_ex(HKEY_LOCAL_MACHINE, cases[1].key, KEY_ALL_ACCESS, &k);
        reg_delete_value(k, u"Name");
        reg_close_key(k);
    }
    reboot();
    EXPECT_EQ(read_sz(HKEY_LOCAL_MACHINE, cases[0].key, nullptr), u"\"\\Program Files\\x.exe\" C1");
    EXPECT_EQ(read_sz(HKEY_LOCAL_MACHINE, cases[1].key, u"Name"), u"Button 2");
}

TEST_F(DesktopTest, HardwareButtonRunsItsShellCommandWhileTheKeyIsStillDown) {
    // -1 means the poller never ran, which fails the test in a different way from a poller that
    // saw the key up.
    std::atomic<int> first_poll{-1};
    install(u"\\Tests\\poller.exe", [&](std::u16string_view) {
        // Bit 0x8000 set means the key is down when the program polls. A value of 1 therefore
        // shows that the command started before the button was released.
        first_poll = (get_async_key_state(VK_APP6) & 0x8000) ? 1 : 0;
        return 0;
    });
    set_sz(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C6", nullptr, u"\\Tests\\poller.exe");
    // The code pressed here matches the key 40C6 written just above.
    press_button(device(), VK_APP6, 100);
    device().wait_idle();
    EXPECT_EQ(first_poll, 1);

    press_button(device(), VK_APP1, 100);
    device().wait_idle();
    // Button events carry pid 0, and the start line must come directly after the down. The up must
    // be the last line.
    auto events = events_from("button-down c1");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "0 button-down c1");
    // Only " start \Windows\calendar.exe" is matched, because the pid at the start of the line
    // depends on the process that started it.
    EXPECT_NE(events[1].find(" start \\Windows\\calendar.exe"), std::string::npos) << events[1];
    EXPECT_EQ(events.back(), "0 button-up c1");
    HostScope scope(device());
    EXPECT_NE(find_window(u"calendar", u"Calendar"), 0u);
}

TEST_F(DesktopTest, ButtonCommandsRunInTheShellProcessWithoutWaiting) {
    // A command that cannot start shows who tried: the desktop shell.
    set_sz(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C7", nullptr, u"\"\\Program Files\\gone.exe\" C7");
    // 0xC7 matches the key 40C7. In the trace the quotes around the path are gone, and the
    // argument C7 and the failure code follow the path.
    press_button(device(), 0xC7, 100);
    device().wait_idle();
    auto events = events_from("button-down c7");
    ASSERT_GE(events.size(), 2u);
    // The starting pid must be the desktop shell's, and the line must come right after
    // button-down, with nothing in between.
    EXPECT_EQ(events[1],
              pid_text(standins::desktop_shell_pid(device())) + "start-failed \\Program Files\\gone.exe C7 2");
    // A key the shell has no command for is not the shell's.
    press_button(device(), 0xC8, 100);
    device().wait_idle();
    // No key was written for C8, so only the pid-0 down and up pair appears.
    EXPECT_EQ(events_from("button-down c8"), (std::vector<std::string>{"0 button-down c8", "0 button-up c8"}));
}

TEST_F(DesktopTest, SoftKeysAndTheirBarRunTheTodayOpenCommands) {
    // The trace shows this key as hex 71. Its Today key is named in decimal, 113, which is the key
    // whose Open command gives "poutlook.exe Contacts".
    press_button(device(), VK_TSOFT2, 100);
    device().wait_idle();
    {
        HostScope scope(device());
        HWND contacts = find_window(u"poutlook", nullptr);
        ASSERT_NE(contacts, 0u);
        EXPECT_EQ(get_window_text(contacts), u"Contacts");
        EXPECT_EQ(get_foreground_window(), contacts);
    }
    auto events = events_from("button-down 71");
    ASSERT_GE(events.size(), 2u);
    EXPECT_NE(events[1].find("start \\Windows\\poutlook.exe Contacts"), std::string::npos);

    // Not in front of Today: the soft key is the application's.
    press_button(device(), VK_TSOFT1, 100);
    device().wait_idle();
    for (const auto& e : events_from("button-down 70")) EXPECT_EQ(e.find("start "), std::string::npos) << e;

    // A tap on the left of Today's soft-key bar is the left soft key.
    {
        HostScope scope(device());
        set_foreground_window(find_window(standins::kTodayClass, nullptr));
        // Absolute coordinates run from 0 to 65535, so (0, 65535) is the bottom-left corner. The
        // trace records it as "mouse-down 0 319" on the 320-pixel-high screen.
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 0, 65535, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 0, 65535, 0, 0);
    }
    device().wait_idle();
    auto tapped = events_from("mouse-down 0 319");
    // any_of is used instead of a fixed index, because other events may come between the tap and
    // the start.
    EXPECT_TRUE(std::any_of(tapped.begin(), tapped.end(), [](const std::string& e) {
        return e.find("start \\Windows\\calendar.exe") != std::string::npos;
    }));
}

TEST_F(DesktopTest, AStoredCommandThatIsNoTextIsNotRun) {
    {
        HostScope scope(device());
        HKEY k = 0;
        ASSERT_EQ(reg_create_key_ex(HKEY_CURRENT_USER, u"Software\\Microsoft\\Today\\Keys\\113", KEY_ALL_ACCESS, &k),
                  ERROR_SUCCESS);
        const DWORD five = 5;
        // A REG_DWORD where the Open text should be must not be run or turned into text.
        reg_set_value_ex(k, u"Open", REG_DWORD, reinterpret_cast<const BYTE*>(&five), sizeof five);
        reg_close_key(k);
    }
    press_button(device(), VK_TSOFT2, 100);
    device().wait_idle();
    // Matching "start" with no trailing space also excludes "start-failed".
    for (const auto& e : events_from("button-down 71")) EXPECT_EQ(e.find("start"), std::string::npos) << e;
}

TEST_F(DesktopTest, BeforeVersionFiveTodayRunsNoSoftKeyCommands) {
    // The profile is changed on the running device without a reboot. Trace lines from the first
    // press on, the tap included, must show no start.
    device().profile().os_major = 4;
    press_button(device(), VK_TSOFT1, 100);
    press_button(device(), VK_TSOFT2, 100);
    {
        HostScope scope(device());
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 0, 65535, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 0, 65535, 0, 0);
    }
    device().wait_idle();
    for (const auto& e : events_from("button-down 70")) EXPECT_EQ(e.find("start "), std::string::npos) << e;
}

TEST_F(DesktopTest, TaskbarOpensTheStartMenuWhetherTappedOrSent) {
    const DWORD shell = standins::desktop_shell_pid(device());
    // Both paths reach the bar: a WM_LBUTTONDOWN sent straight to it, and a real tap at absolute
    // (1365, 1020), which is about pixel (5, 5) on the 240x320 screen.
    run([] {
        HWND bar = window_from_point(POINT{0, 0});
        send_message(bar, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 5 * 273, 5 * 204, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 5 * 273, 5 * 204, 0, 0);
    });
    device().wait_idle();
    int menus = 0;
    // Only start-menu lines that carry the shell's pid are counted, one for each path.
    for (const auto& e : events_from("start-menu"))
        if (e == pid_text(shell) + "start-menu") ++menus;
    EXPECT_EQ(menus, 2);
    HostScope scope(device());
    EXPECT_EQ(get_foreground_window(), find_window(standins::kTodayClass, nullptr));  // the bar never takes it
}

}  // namespace
