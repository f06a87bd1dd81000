// The configuration program as a user meets it: started on a device with the suite
// installed, its switch clicked, the applet and the web link tapped, the language chosen
// and the screen turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/propsheet.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "driver/ui_driver.h"
#include "keyloomd/keyloomd.h"
#include "suite/install.h"
#include "testing/device_fixture.h"
#include "testing/registry_values.h"

namespace {

using namespace ce;

constexpr char16_t kProgram[] = u"\\Program Files\\KORU\\Keyloom\\keyloom.exe";
constexpr char16_t kToolnest[] = u"SOFTWARE\\KORU\\Toolnest";
constexpr char16_t kLanguageKey[] = u"SOFTWARE\\KORU\\Keyloom";
constexpr char16_t kShortcut[] = u"\\Windows\\StartUp\\buttons.exe.lnk";
constexpr int kSwitch = 1001, kLink = 1000;
constexpr int kPageTop = 26;  // the sheet's page starts under the title bar

class KeyloomTest : public kltest::StandardDeviceTest {
protected:
    KeyloomTest() { suite::install(device()); }

    void open() {
        pid_ = device().start(kProgram);
        device().wait_idle();
        HostScope scope(device());
        sheet_ = get_foreground_window();
    }
    HWND control(int id) { return ui_driver::find_control(device(), 0, id); }
    std::u16string text_of(int id) {
        HostScope scope(device());
        return get_window_text(control(id));
    }
    RECT rect_of(int id) {
        HostScope scope(device());
        RECT r{};
        get_window_rect(control(id), &r);
        return r;
    }
    void click(int id) { ASSERT_TRUE(ui_driver::click(device(), control(id))); }
    void tap_screen(int x, int y) { ASSERT_TRUE(ui_driver::tap(device(), 0, POINT{x, y})); }
    void key(BYTE vk) {
        HostScope scope(device());
        keybd_event(vk, 0, 0, 0);
        device().wait_idle();
        keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
        device().wait_idle();
    }
    void answer(int id) { script_message_box_answer(device(), std::nullopt, id); }

    std::optional<DWORD> dword(const char16_t* path, const char16_t* name) {
        HostScope scope(device());
        return kltest::get_dword(path, name);
    }
    void set_dword(const char16_t* path, const char16_t* name, DWORD value) {
        HostScope scope(device());
        ASSERT_TRUE(kltest::set_dword(path, name, value));
    }
    std::optional<std::u16string> lang() {
        HostScope scope(device());
        return kltest::get_sz(kLanguageKey, u"Lang");
    }
    bool exists(std::u16string_view path) {
        HostScope scope(device());
        return get_file_attributes(path) != INVALID_FILE_ATTRIBUTES;
    }
    // Trace events since the mark, without the device's own input lines.
    std::vector<std::string> events_since(std::size_t mark) {
        std::vector<std::string> out;
        const std::vector<std::string> all = trace_events();
        for (std::size_t i = mark; i < all.size(); ++i)
            if (!all[i].starts_with("mouse-") && !all[i].starts_with("key-") && !all[i].starts_with("foreground"))
                out.push_back(all[i]);
        return out;
    }
    std::size_t mark() { return trace_events().size(); }

    DWORD pid_ = 0;
    HWND sheet_ = 0;
};

constexpr char kQuestion[] =
    "message-box \"Keyloom\" \"Settings have been changed. Soft reset is required. Reset now?\" 0x4";

TEST_F(KeyloomTest, AFreshDeviceStartsOffAndTheSwitchGoesBothWays) {
    open();
    EXPECT_EQ(dword(kToolnest, u"Buttons"), 0u);
    EXPECT_EQ(text_of(kSwitch), u"Turn on Keyloom");

    // On: the resident program starts, the suite's applet shows, the platform's hides.
    answer(IDNO);
    std::size_t from = mark();
    click(kSwitch);
    std::vector<std::string> seen = events_since(from);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "start \\Program Files\\KORU\\Keyloom\\buttons.exe");
    EXPECT_EQ(seen[1], std::string(kQuestion) + " -> No");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "soft-reset"), 0);
    EXPECT_EQ(dword(u"ControlPanel\\KRButtons", u"Group"), 0u);
    EXPECT_EQ(dword(u"ControlPanel\\Buttons", u"Group"), 3u);
    EXPECT_EQ(dword(kToolnest, u"Buttons"), 1u);
    EXPECT_EQ(text_of(kSwitch), u"Turn off Keyloom");

    // Off: the resident copy ends, its shortcut goes, the groups swap back; Yes resets.
    {
        HostScope scope(device());
        sh_create_shortcut(kShortcut, u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\"");
    }
    answer(IDYES);
    from = mark();
    click(kSwitch);
    seen = events_since(from);
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::string(kQuestion) + " -> Yes"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "soft-reset"), seen.end());
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& e) { return e == "exit 0"; }));
    EXPECT_FALSE(exists(kShortcut));
    EXPECT_EQ(dword(u"ControlPanel\\KRButtons", u"Group"), 3u);
    EXPECT_EQ(dword(u"ControlPanel\\Buttons", u"Group"), 0u);
    EXPECT_EQ(dword(kToolnest, u"Buttons"), 0u);
    EXPECT_EQ(text_of(kSwitch), u"Turn on Keyloom");
}

// Another program (the tool-set page) switched while the page was open: the device
// already holds the new state, so nothing asks for a reset; and with no box over the
// page, the state line still follows the button at once.
TEST_F(KeyloomTest, NoQuestionWhenAnotherProgramSwitchedAndTheStateLineFollows) {
    open();
    const ScreenCapture off = shot("keyloom-off.png");
    set_dword(kToolnest, u"Buttons", 1);
    const std::size_t from = mark();
    click(kSwitch);
    const std::vector<std::string> seen = events_since(from);
    EXPECT_TRUE(
        std::none_of(seen.begin(), seen.end(), [](const std::string& e) { return e.starts_with("message-box"); }));
    EXPECT_EQ(text_of(kSwitch), u"Turn off Keyloom");
    const ScreenCapture on = shot("keyloom-on.png");
    bool changed = false;  // "... is turned off." became "... is turned on."
    for (int y = kPageTop + 85; y < kPageTop + 100; ++y)
        for (int x = 14; x < 240; ++x) changed |= off.at(x, y) != on.at(x, y);
    EXPECT_TRUE(changed);
    // The header picture's purple cap, at (10, 5).
    EXPECT_EQ(on.at(10 + 20, kPageTop + 5 + 12), 0xA5204Au);
}

TEST_F(KeyloomTest, HereOpensTheButtonsAppletAndTheLinkTheMakersPage) {
    open();
    // Turned, the screen is wide enough for the whole of "here"; the header stays put.
    {
        HostScope scope(device());
        set_display_orientation(device(), DMDO_90);
    }
    device().wait_idle();
    const std::size_t from = mark();
    for (POINT outside : {POINT{209, kPageTop + 130}, POINT{246, kPageTop + 130}, POINT{230, kPageTop + 119},
                          POINT{230, kPageTop + 141}})
        tap_screen(outside.x, outside.y);
    // A release away from the link takes the tap back; a stylus put down elsewhere and
    // lifted over the link is no tap on it either.
    const RECT link = rect_of(kLink);
    ui_driver::drag(device(), link.left + 5, link.top + 5, link.left + 5, link.bottom + 20, 50);
    ui_driver::drag(device(), link.left + 5, link.top - 40, link.left + 5, link.top + 5, 50);
    EXPECT_EQ(events_since(from), std::vector<std::string>{});

    click(kLink);
    std::vector<std::string> seen = events_since(from);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "start \\Windows\\iexplore.exe http://www.koru.example");
    {
        HostScope scope(device());
        set_foreground_window(sheet_);
    }
    device().wait_idle();
    const std::size_t here = mark();
    tap_screen(245, kPageTop + 140);
    seen = events_since(here);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "start \\Windows\\ctlpnl.exe padkit.cpl, 0, 0");
}

class LanguagesTest : public KeyloomTest {
protected:
    // Deutsch.lng, a folder named Old.lng, and English.lng from the install.
    void add_languages() {
        HostScope scope(device());
        const HANDLE file = create_file(u"\\Program Files\\KORU\\Keyloom\\Deutsch.lng", GENERIC_WRITE, 0, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        close_handle(file);
        ASSERT_TRUE(create_directory(u"\\Program Files\\KORU\\Keyloom\\Old.lng"));
        set_file_attributes(u"\\Program Files\\KORU\\Keyloom\\Old.lng",
                            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    }
    void show_languages() {
        HostScope scope(device());
        const HWND tabs = HWND(send_message(sheet_, PSM_GETTABCONTROL, 0, 0));
        ASSERT_TRUE(ui_driver::choose_tab(device(), tabs, 1));
    }
    std::vector<std::string> combo() {
        std::vector<std::string> entries;
        for (const std::string& line : ui_driver::dump(device()))
            if (line.find("entry ") != std::string::npos) entries.push_back(line.substr(line.find("entry ")));
        return entries;
    }
};

TEST_F(LanguagesTest, TheFilesBesideTheProgramAreListedAndOkStoresTheChoice) {
    add_languages();
    open();
    show_languages();
    EXPECT_EQ(combo(), (std::vector<std::string>{"entry 0 \"Deutsch\"", "entry 1 \"English\" selected"}));
    ASSERT_TRUE(ui_driver::select(device(), ui_driver::find_control(device(), 0, u"COMBOBOX"), u"Deutsch"));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(pid_), 0u);
    EXPECT_EQ(lang(), u"Deutsch");

    // Next time Deutsch is selected; Escape leaves it alone.
    open();
    show_languages();
    EXPECT_EQ(combo(), (std::vector<std::string>{"entry 0 \"Deutsch\" selected", "entry 1 \"English\""}));
    ASSERT_TRUE(ui_driver::select(device(), ui_driver::find_control(device(), 0, u"COMBOBOX"), u"English"));
    key(VK_ESCAPE);
    EXPECT_EQ(device().wait_process(pid_), 0u);
    EXPECT_EQ(lang(), u"Deutsch");
}

TEST_F(LanguagesTest, AMissingLanguageIsWrittenAsEnglishAndAGoneOneFallsBackToIt) {
    {
        HostScope scope(device());
        HKEY key = 0;
        reg_open_key_ex(HKEY_LOCAL_MACHINE, kLanguageKey, 0, &key);
        reg_delete_value(key, u"Lang");
        reg_close_key(key);
    }
    open();
    EXPECT_EQ(lang(), u"English");
    ASSERT_TRUE(ui_driver::press_ok(device()));
    device().wait_process(pid_);

    // "Lang" names a file no longer there: English is selected, and OK without a look
    // at the page stores nothing.
    {
        HostScope scope(device());
        ASSERT_TRUE(kltest::set_sz(kLanguageKey, u"Lang", u"Klingon"));
    }
    open();
    ASSERT_TRUE(ui_driver::press_ok(device()));
    device().wait_process(pid_);
    EXPECT_EQ(lang(), u"Klingon");
    open();
    show_languages();
    EXPECT_EQ(combo(), (std::vector<std::string>{"entry 0 \"English\" selected"}));
}

// OK stores what the box shows: a listed language typed into it counts as chosen,
// spelled as its file is; a name not listed stores nothing.
TEST_F(LanguagesTest, ALanguageTypedIntoTheBoxIsStoredOnlyWhenItIsListed) {
    add_languages();
    for (const auto& [typed, stored] : {std::pair<std::u16string, std::u16string>{u"deutsch", u"Deutsch"},
                                        std::pair<std::u16string, std::u16string>{u"Klingon", u"Deutsch"}}) {
        open();
        show_languages();
        ASSERT_TRUE(ui_driver::click(device(), ui_driver::find_control(device(), 0, u"EDIT")));
        ui_driver::type_key(device(), VK_END);
        for (int i = 0; i < 7; ++i) ui_driver::type_key(device(), VK_BACK);  // "English", "Deutsch"
        ui_driver::type(device(), typed);
        ASSERT_TRUE(ui_driver::press_ok(device()));
        device().wait_process(pid_);
        EXPECT_EQ(lang(), stored) << ce::to_utf8(typed);
    }
}

// Only a language whose name "Lang" can hold is offered: a file named just ".lng" has no
// name, and one longer than the value is read back with would be stored, then replaced
// by English at the next start. The longest name that fits is chosen and kept.
TEST_F(LanguagesTest, OnlyNamesThatLangCanHoldAreListedAndTheLongestOneSticks) {
    const std::u16string longest(129, u'L'), too_long(130, u'T');
    {
        HostScope scope(device());
        for (const std::u16string& name : {std::u16string(), longest, too_long}) {
            const std::u16string path = u"\\Program Files\\KORU\\Keyloom\\" + name + u".lng";
            const HANDLE file = create_file(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            const std::u16string text = u"\uFEFFIDS_TURN_ON Long\r\n";
            DWORD written = 0;
            write_file(file, text.data(), DWORD(text.size() * 2), &written);
            close_handle(file);
        }
    }
    open();
    show_languages();
    EXPECT_EQ(combo(),
              (std::vector<std::string>{"entry 0 \"English\" selected", "entry 1 \"" + std::string(129, 'L') + "\""}));
    ASSERT_TRUE(ui_driver::select(device(), ui_driver::find_control(device(), 0, u"COMBOBOX"), longest));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    device().wait_process(pid_);
    EXPECT_EQ(lang(), longest);

    open();
    EXPECT_EQ(lang(), longest);
    EXPECT_EQ(text_of(kSwitch), u"Long Keyloom");
}

TEST_F(LanguagesTest, TurningTheScreenMovesTheButtonAndTheLinkOfEveryPageMade) {
    open();
    // Turned before the languages page was made: it is laid out when it is.
    for (DWORD turn : {DWORD(DMDO_90), DWORD(DMDO_0)}) {
        {
            HostScope scope(device());
            set_display_orientation(device(), turn);
        }
        device().wait_idle();
        const bool wide = turn == DMDO_90;
        const RECT button = rect_of(kSwitch), link = rect_of(kLink);
        EXPECT_EQ(button.left, wide ? 85 : 45);
        EXPECT_EQ(button.top, kPageTop + 50);
        EXPECT_EQ(link.left, wide ? 85 : 45);
        EXPECT_EQ(link.top, kPageTop + (wide ? 150 : 230));
        EXPECT_EQ(link.right - link.left, 150);
    }
    {
        HostScope scope(device());
        set_display_orientation(device(), DMDO_90);
    }
    device().wait_idle();
    show_languages();
    HostScope scope(device());
    const HWND page = HWND(send_message(sheet_, PSM_INDEXTOHWND, 1, 0));
    RECT link{};
    get_window_rect(ui_driver::find_control(device(), page, kLink), &link);
    EXPECT_EQ(link.left, 85);
    EXPECT_EQ(link.top, kPageTop + 150);
}

}  // namespace

namespace {

// Both pages in both orientations, saved for a person to look at: the link's two runs
// are drawn in their colours where the link lies, "www." first.
TEST_F(LanguagesTest, BothPagesShowTheLinkInTwoColoursBothWays) {
    open();
    const auto link_colours = [](const ScreenCapture& shot, RECT link) {
        int first_blue = -1, first_red = -1;
        for (int x = link.left; x < link.right; ++x)
            for (int y = link.top; y < link.bottom; ++y) {
                const std::uint32_t c = shot.at(x, y);
                if (c == 0x0000FFu && first_blue < 0) first_blue = x;
                if (c == 0xA5204Au && first_red < 0) first_red = x;
            }
        return std::pair{first_blue, first_red};
    };
    for (const DWORD turn : {DWORD(DMDO_0), DWORD(DMDO_90)}) {
        {
            HostScope scope(device());
            set_display_orientation(device(), turn);
        }
        device().wait_idle();
        for (int page = 0; page < 2; ++page) {
            {
                HostScope scope(device());
                const HWND tabs = HWND(send_message(sheet_, PSM_GETTABCONTROL, 0, 0));
                ASSERT_TRUE(ui_driver::choose_tab(device(), tabs, page));
            }
            const std::string name = std::string(page ? "keyloom-languages" : "keyloom-main") +
                                     (turn ? "-90.png" : "-0.png");
            const ScreenCapture screen = shot(name.c_str());
            RECT link{};
            {
                HostScope scope(device());
                const HWND shown = HWND(send_message(sheet_, PSM_INDEXTOHWND, page, 0));
                get_window_rect(ui_driver::find_control(device(), shown, kLink), &link);
            }
            const auto [blue, red] = link_colours(screen, link);
            EXPECT_GE(blue, link.left) << name;
            EXPECT_GT(red, blue) << name;
        }
    }
}

}  // namespace
