// The menu bar as a program builds it and a user presses it: soft keys and taps, the
// drop-down's popup, the buttons a program rebuilds by messages, and the bar of a
// Smartphone with its Back key.
#include <algorithm>
#include <atomic>
#include <functional>

#include "ce/menu.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "controls_fixture.h"
#include "testing/test_window.h"

namespace ctltest {
namespace {

// Command ids of the bar's buttons and menu items; the notes show them as numbers, so "command
// 100" is Go and "initmenupopup 2 101" is the popup of Menu.
constexpr int kGo = 100, kMenu = 101, kOne = 110, kTwo = 120;
// The same id keys the RCDATA resource and is passed as nToolBarId, which is how
// sh_create_menu_bar finds this bar in the module.
constexpr UINT kBarId = 117;

// A 32 x 16 24-bit BMP file: two 16-pixel images.
std::vector<std::uint8_t> strip_bmp() {
    std::vector<std::uint8_t> f = {'B', 'M', 0x36, 6,  0, 0, 0, 0,  0, 0, 54, 0, 0, 0,  40,
                                   0,   0,   0,    32, 0, 0, 0, 16, 0, 0, 0,  1, 0, 24, 0};
    // Zero-fills the rest of the header up to 54 bytes, so the pixel rows are appended straight
    // after it.
    f.resize(54, 0);
    // Each row is 32 pixels of 3 bytes, 96 bytes, already a multiple of four, so no row padding is
    // added; all rows are alike, so bottom-up order does not matter.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // BMP pixels are stored blue, green, red: the left 16 columns are pure red (image 0)
            // and the right 16 pure blue (image 1), the exact colours
            // AnImageBarDrawsItsImagesAndTexts counts.
            const std::uint8_t px[] = {std::uint8_t(x < 16 ? 0 : 255), 0, std::uint8_t(x < 16 ? 255 : 0)};
            f.insert(f.end(), std::begin(px), std::end(px));
        }
    return f;
}

// The program's resources: bar 117 with "Go" and the drop-down "Menu" ("One",
// "More" > "Two"), and the image strip 5.
DllImage resources() {
    MenuBarResource bar;
    bar.buttons = {
        {I_IMAGENONE, kGo, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, u"Go", {}},
        {I_IMAGENONE,
         kMenu,
         TBSTATE_ENABLED,
         TBSTYLE_AUTOSIZE | TBSTYLE_DROPDOWN,
         u"Menu",
         {{u"One", UINT(kOne), MF_STRING, {}}, {u"More", 0, MF_STRING, {{u"Two", UINT(kTwo), MF_STRING, {}}}}}},
    };
    DllImage image;
    image.resources[{RT_RCDATA, int(kBarId)}] = std::move(bar);
    // Bitmap 5 is the strip that TBADDBITMAP{module, 5} loads later.
    image.resources[{RT_BITMAP, 5}] = BitmapResource{strip_bmp()};
    return image;
}

// A program window that notes its commands (not its controls' notifications), popups
// and hot keys, and hands a Back press to its focus.
LRESULT noting_window(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // Null until set_window_long stores the Notes pointer, so messages sent while the window is
    // being created are not noted.
    auto* notes = reinterpret_cast<Notes*>(get_window_long(hwnd, GWL_USERDATA));
    // A zero lParam drops notifications that carry a control's handle; the bar's presses arrive
    // with lParam zero and are noted.
    if (notes && m == WM_COMMAND && !l) notes->add("command " + std::to_string(LOWORD(w)));
    if (notes && m == WM_INITMENUPOPUP)
        notes->add("initmenupopup " + std::to_string(get_menu_item_count(HMENU(w))) + " " + std::to_string(LOWORD(l)));
    if (notes && m == WM_HOTKEY) {
        // One Escape press on the Smartphone gives two notes that differ only in the low word.
        notes->add("hotkey " + std::to_string(HIWORD(l)) + " " + std::to_string(LOWORD(l)));
        // Passes Back on to the focused window, which is how the edit in the Smartphone test loses
        // a character.
        sh_send_back_to_focus_window(m, w, l);
    }
    // Ends the message loop so the spawned process can exit once the window goes.
    if (m == WM_DESTROY) post_quit_message(0);
    return def_window_proc(hwnd, m, w, l);
}

class MenuBarTest : public ControlsTest {
protected:
    // Opens a program window with a bar made by `make` (given the window and the
    // resources' module) in a process of its own.
    void open(std::function<void(HWND, HMODULE)> make) {
        // Installed before the spawn so that load_library(u"barres.dll") inside the process finds
        // it.
        device().install_dll(u"\\Windows\\barres.dll", resources());
        spawn([this, make] {
            WNDCLASS wc;
            wc.lpfnWndProc = noting_window;
            wc.lpszClassName = u"Noting";
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            register_class(&wc);
            // The window spans y 26 to 294, leaving the strip 294..320 to the bar, where the dump
            // later finds it at " 0,294 240x26".
            const HWND hwnd = create_window_ex(0, u"Noting", u"Program", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, 0, 0,
                                               0, nullptr);
            // Set before the bar is made so that messages the bar sends during creation are
            // already noted.
            set_window_long(hwnd, GWL_USERDATA, LONG_PTR(&notes_));
            set_foreground_window(hwnd);
            make(hwnd, load_library(u"barres.dll"));
            // Stored only after `make` has run, so once wait_idle returns the test sees a window
            // that already has its bar.
            window_ = hwnd;
            kltest::run_messages();
        });
        // Returns once the spawned process is idle in its message loop, with the window and bar in
        // place.
        device().wait_idle();
    }
    static HWND resource_bar(HWND hwnd, HMODULE module) {
        SHMENUBARINFO info;
        info.hwndParent = hwnd;
        info.nToolBarId = kBarId;
        info.hInstRes = module;
        // EXPECT rather than ASSERT because the helper returns a value; on failure the test goes
        // on with whatever hwndMB holds.
        EXPECT_TRUE(sh_create_menu_bar(&info));
        return info.hwndMB;
    }
    // The dump from the bar's line on.
    std::vector<std::string> bar_lines() {
        auto lines = ui_driver::dump(device(), window_);
        // The first line containing " MenuBar " is the bar itself; if none matches, the result is
        // empty, and the size checks fail.
        auto bar = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find(" MenuBar ") != std::string::npos; });
        return std::vector<std::string>(bar, lines.end());
    }

    // Atomic because it is written by the spawned process's thread and read by the test thread.
    std::atomic<HWND> window_{0};
};

TEST_F(MenuBarTest, SoftKeysAndTapsPressTheButtonsAndADropDownOpensItsPopupAbove) {
    open([](HWND hwnd, HMODULE module) { resource_bar(hwnd, module); });
    struct Case {
        const char* name;
        std::function<void(Device&)> act;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases = {
        {"left soft key", [](Device& d) { ui_driver::press_soft_key(d, false); }, {"command 100"}},
        {"right soft key",
         [this](Device& d) {
             ui_driver::press_soft_key(d, true);
             EXPECT_TRUE(menu_is_open(d));
             const ScreenCapture s = shot("popup-from-right-soft-key.png");
             // Bar and window both end at y 294, so menu colour at (236, 280), near the right edge
             // above the bar, shows that the popup opened upward from the right soft key.
             EXPECT_EQ(s.at(236, 280) & 0xFFFFFF, get_sys_color(COLOR_MENU) & 0xFFFFFF);  // the popup, above
             EXPECT_TRUE(ui_driver::pick_menu(d, u"More>Two"));
         },
         {"initmenupopup 2 101", "command 120"}},
        {"tap on Go", [](Device& d) { ui_driver::hold(d, 50, 307, 0); }, {"command 100"}},
        {"input-panel button",
         [](Device& d) {
             // x 120 lies between Go (x 50) and Menu (x 200) and is the input-panel button; the
             // first tap shows the panel, the second hides it, and neither is noted as a command.
             ui_driver::hold(d, 120, 307, 0);
             EXPECT_TRUE(screen_info(d).sip_shown);
             ui_driver::hold(d, 120, 307, 0);
             EXPECT_FALSE(screen_info(d).sip_shown);
         },
         {}},
        {"Go lifted elsewhere", [](Device& d) { ui_driver::drag(d, 50, 307, 50, 200, 40); }, {}},
        {"tap on Menu, then on One",
         [](Device& d) {
             // The 50 is held longer than the other taps; after the lift the drop-down is still
             // open.
             ui_driver::hold(d, 200, 307, 50);  // the lift leaves it open
             ASSERT_TRUE(menu_is_open(d));
             // The two-row popup ends at the bar's top, 294, so its rows span 254..294; 294 - 2*20
             // + 10 = 264 falls in the upper row, One.
             ui_driver::hold(d, 200, 294 - 2 * 20 + 10, 0);  // "One", the upper row
         },
         {"initmenupopup 2 101", "command 110"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(device());
        EXPECT_EQ(notes(), c.notes);
        EXPECT_FALSE(menu_is_open(device()));
    }
    const auto lines = bar_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "  button 100 \"Go\"");
    EXPECT_EQ(lines[2], "  button 101 \"Menu\" dropdown");
}

// A window that hides the input-panel button hides it from its own bar, not from the
// bars of the programs that come to the front after it.
TEST_F(MenuBarTest, TheInputPanelButtonGoesOnlyFromTheBarOfTheWindowThatHidIt) {
    open([](HWND hwnd, HMODULE module) { resource_bar(hwnd, module); });
    const auto sip_after_tap = [this] {
        // The tap hides the panel again if it was shown, so each call starts from the same state.
        ui_driver::hold(device(), 120, 307, 0);
        const bool shown = screen_info(device()).sip_shown;
        if (shown) ui_driver::hold(device(), 120, 307, 0);
        // With the input-panel button gone, the other buttons spread over the middle and the tap
        // at x 120 opens a menu, which "-" dismisses.
        if (menu_is_open(device())) ui_driver::pick_menu(device(), u"-");  // the buttons spread over the middle
        return shown;
    };
    run([] {
        // A window of another process hides the button for itself only; the program's bar must
        // still show the panel on the next tap.
        const HWND other = create_window_ex(0, WC_STATIC, u"", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        EXPECT_TRUE(sh_full_screen(other, SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON));
    });
    EXPECT_TRUE(sip_after_tap());
    const HWND program = window_;
    // The program hides the button for its own window, so the following tap finds none.
    run([program] { sh_full_screen(program, SHFS_HIDESIPBUTTON); });
    EXPECT_FALSE(sip_after_tap());
    run([program] { sh_full_screen(program, SHFS_SHOWSIPBUTTON); });
    EXPECT_TRUE(sip_after_tap());
}

TEST_F(MenuBarTest, ABarGoesAndComesWithItsOwner) {
    std::atomic<HWND> bar{0};
    // Set to the opposite of what the test expects, so a `make` that never stored its results
    // fails the checks.
    std::atomic<bool> shown_while_hidden{true}, shown_with_owner{false};
    open([&](HWND hwnd, HMODULE module) {
        show_window(hwnd, SW_HIDE);
        bar = resource_bar(hwnd, module);  // made while its owner is hidden
        shown_while_hidden = is_window_visible(bar);
        show_window(hwnd, SW_SHOW);
        shown_with_owner = is_window_visible(bar);
    });
    EXPECT_FALSE(shown_while_hidden);
    EXPECT_TRUE(shown_with_owner);
    HostScope scope(device());
    show_window(window_, SW_HIDE);
    EXPECT_FALSE(is_window_visible(bar));
    // SW_SHOWNA shows the owner without activating it; the bar still comes back with it.
    show_window(window_, SW_SHOWNA);
    EXPECT_TRUE(is_window_visible(bar));
    // A bar its program hid stays hidden when the owner comes back.
    show_window(bar, SW_HIDE);
    show_window(window_, SW_HIDE);
    show_window(window_, SW_SHOWNA);
    EXPECT_FALSE(is_window_visible(bar));
}

TEST_F(MenuBarTest, AProgramRebuildsItsButtonsByMessagesAndTheDumpShowsThem) {
    // Sentinels that differ from every expected value, so a message whose result was never stored
    // fails the checks.
    std::atomic<LRESULT> first{-2}, second{-2}, count{-1}, state{-1}, index{-2};
    open([&](HWND hwnd, HMODULE module) {
        const HWND bar = resource_bar(hwnd, module);
        // As the skinned forms do: images, all buttons out, their own in.
        TBADDBITMAP add{module, 5};
        // TB_ADDBITMAP returns the index of the first image it adds: the first call yields 0 and
        // the second, after two more images, yields 2.
        first = send_message(bar, TB_ADDBITMAP, 2, LPARAM(&add));
        second = send_message(bar, TB_ADDBITMAP, 2, LPARAM(&add));
        while (send_message(bar, TB_BUTTONCOUNT, 0, 0) > 0) send_message(bar, TB_DELETEBUTTON, 0, 0);
        TBBUTTON file{I_IMAGENONE, 40000, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, INT_PTR(u"File")};
        TBBUTTON sep{I_IMAGENONE, 0, 0, TBSTYLE_SEP, {}, 0, 0};
        TBBUTTON edit{1,
                      40001,
                      TBSTATE_ENABLED,
                      TBSTYLE_AUTOSIZE | TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN,
                      {},
                      create_popup_menu(),
                      INT_PTR(u"Edit")};
        send_message(bar, TB_INSERTBUTTON, 0, LPARAM(&file));
        send_message(bar, TB_INSERTBUTTON, 1, LPARAM(&sep));
        // Index 9 is past the end, yet the button is appended: it ends up at index 2 of 3.
        send_message(bar, TB_INSERTBUTTON, 9, LPARAM(&edit));
        count = send_message(bar, TB_BUTTONCOUNT, 0, 0);
        // The soft buttons emptied and greyed until their texts are known.
        for (int id : {40000, 40001}) {
            TBBUTTONINFO info;
            // With TBIF_COMMAND the id is written back unchanged, while the text becomes empty and
            // the state indeterminate, which the dump shows as "" and "disabled".
            info.dwMask = TBIF_TEXT | TBIF_STATE | TBIF_COMMAND;
            info.idCommand = id;
            info.fsState = TBSTATE_INDETERMINATE;
            info.pszText = const_cast<char16_t*>(u"");
            send_message(bar, TB_SETBUTTONINFO, WPARAM(id), LPARAM(&info));
        }
        TBBUTTONINFO read;
        read.dwMask = TBIF_STATE;
        // TB_GETBUTTONINFO answers with the button's index, 2, after File and the separator.
        index = send_message(bar, TB_GETBUTTONINFO, 40001, LPARAM(&read));
        state = read.fsState;
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(state, TBSTATE_INDETERMINATE);
    const auto lines = bar_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(" 0,294 240x26"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "  button 40000 \"\" disabled");
    EXPECT_EQ(lines[2], "  separator");
    EXPECT_EQ(lines[3], "  button 40001 \"\" dropdown disabled");
    // The left soft key lands on the greyed File button and produces no command.
    ui_driver::press_soft_key(device(), false);  // greyed: nothing
    EXPECT_TRUE(notes().empty());
}

TEST_F(MenuBarTest, AnImageBarDrawsItsImagesAndTexts) {
    open([](HWND hwnd, HMODULE module) {
        const HWND bar = resource_bar(hwnd, module);
        TBADDBITMAP add{module, 5};
        send_message(bar, TB_ADDBITMAP, 2, LPARAM(&add));
        while (send_message(bar, TB_BUTTONCOUNT, 0, 0) > 0) send_message(bar, TB_DELETEBUTTON, 0, 0);
        TBBUTTON red{0, 1, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, INT_PTR(u"Red")};
        // Image only, with no text and no AUTOSIZE; "Off" has neither image nor enabled state.
        TBBUTTON blue{1, 2, TBSTATE_ENABLED, 0, {}, 0, 0};
        TBBUTTON off{I_IMAGENONE, 3, 0, TBSTYLE_AUTOSIZE, {}, 0, INT_PTR(u"Off")};
        // Inserting at 99, past the end, appends each button in turn.
        for (TBBUTTON* b : {&red, &blue, &off}) send_message(bar, TB_INSERTBUTTON, 99, LPARAM(b));
    });
    const ScreenCapture s = shot("image-bar.png");
    int red = 0, blue = 0;
    // Scans the whole bar strip, rows 294..319 across all 240 columns.
    for (int y = 294; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            red += (s.at(x, y) & 0xFFFFFF) == 0xFF0000;  // 0xRRGGBB
            blue += (s.at(x, y) & 0xFFFFFF) == 0x0000FF;
        }
    // Exactly 16*16 of each colour means each image is drawn once, whole and unscaled, and nothing
    // else in the bar uses pure red or pure blue.
    EXPECT_EQ(red, 16 * 16);
    EXPECT_EQ(blue, 16 * 16);
}

// A settings dialog as the applet's dialogs are: an empty bar made at WM_INITDIALOG,
// shown while the dialog is active and hidden while it is not.
BOOL bar_dialog(HWND dialog, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        SHMENUBARINFO info;
        info.hwndParent = dialog;
        info.dwFlags = SHCMBF_EMPTYBAR;
        sh_create_menu_bar(&info);
        // The bar handle is kept in DWL_USER so WM_ACTIVATE and the test can find it.
        set_window_long(dialog, DWL_USER, LONG_PTR(info.hwndMB));
        return TRUE;
    }
    if (m == WM_ACTIVATE) {
        const HWND bar = HWND(get_window_long(dialog, DWL_USER));
        // Activation shows the bar and deactivation hides it; returning TRUE marks the message
        // handled.
        show_window(bar, LOWORD(w) == WA_INACTIVE ? SW_HIDE : SW_SHOW);
        return TRUE;
    }
    // FALSE leaves every other message to the default dialog handling.
    return FALSE;
}

TEST_F(MenuBarTest, AnEmptyBarShowsAndHidesWithItsDialogsActivationWithoutTakingIt) {
    std::atomic<HWND> dialog{0}, other{0};
    // Saving the process id in pid_ lets the fixture find this process later.
    pid_ = spawn([&] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE;
        t.cx = 160;
        t.cy = 160;
        const HWND d = create_dialog_indirect_param(0, &t, 0, bar_dialog, 0);
        set_foreground_window(d);
        dialog = d;
        kltest::run_messages();
    });
    device().wait_idle();
    HostScope scope(device());
    const HWND bar = HWND(get_window_long(dialog, DWL_USER));
    EXPECT_TRUE(is_window_visible(bar));
    EXPECT_EQ(send_message(bar, TB_BUTTONCOUNT, 0, 0), 0);
    EXPECT_EQ(get_parent(bar), dialog.load());  // owned by its dialog
    EXPECT_EQ(get_foreground_window(), dialog.load());
    spawn([&] {
        kltest::MessageLog log;
        // A second process's window over the work area takes the foreground, which deactivates the
        // dialog and so hides its bar.
        other = kltest::make_test_window(log, RECT{0, 26, 240, 294});
        kltest::run_messages();
    });
    device().wait_idle();
    EXPECT_EQ(get_foreground_window(), other.load());
    EXPECT_FALSE(is_window_visible(bar));
    set_foreground_window(dialog);
    device().wait_idle();
    EXPECT_TRUE(is_window_visible(bar));
    // Showing the bar during WM_ACTIVATE leaves the dialog in the foreground.
    EXPECT_EQ(get_foreground_window(), dialog.load());  // showing the bar took nothing
    SHMENUBARINFO bad;
    // With cbSize 40, sh_create_menu_bar refuses the call and returns FALSE.
    bad.cbSize = 40;
    bad.hwndParent = dialog;
    EXPECT_FALSE(sh_create_menu_bar(&bad));
}

class SmartphoneBarTest : public kltest::DeviceTest {
protected:
    SmartphoneBarTest() : DeviceTest(true) {
        // The platform is changed before reboot, so the device comes up as a Smartphone.
        config_.profile.platform = PlatformProfile::Platform::Smartphone;
        reboot();
    }
    // This fixture does not derive from ControlsTest, so it keeps its own Notes for noting_window.
    Notes notes_;
};

TEST_F(SmartphoneBarTest, TheSoftKeysAreTheShellsBarAndBackReachesTheOwnerAndTheFocusedEdit) {
    std::atomic<HWND> edit{0};
    spawn([&] {
        WNDCLASS wc;
        wc.lpfnWndProc = noting_window;
        wc.lpszClassName = u"Noting";
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        register_class(&wc);
        const HWND hwnd = create_window_ex(0, u"Noting", u"Phone", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0,
                                           nullptr);
        set_window_long(hwnd, GWL_USERDATA, LONG_PTR(&notes_));
        set_foreground_window(hwnd);
        const HMODULE tapres = load_library(u"tapres.dll");
        SHMENUBARINFO info;
        info.hwndParent = hwnd;
        info.nToolBarId = standins::kSmartphoneSoftKeyBar;
        info.hInstRes = tapres;
        EXPECT_TRUE(sh_create_menu_bar(&info));
        // The module is freed right after creation; the later soft-key presses still reach the
        // owner.
        free_library(tapres);
        // NODEFAULT with NOTIFY in both words sends Escape to the owner as WM_HOTKEY in place of
        // the bar's default handling, which is why the Escape press below is noted as hotkeys.
        send_message(info.hwndMB, SHCMBM_OVERRIDEKEY, VK_ESCAPE,
                     MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
        const HWND e = create_window_ex(0, WC_EDIT, u"abc", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, hwnd, 0, 0,
                                        nullptr);
        set_focus(e);
        // The caret is placed after "abc", so the Back key passed to the edit deletes the 'c',
        // leaving "ab".
        send_message(e, EM_SETSEL, 3, 3);
        edit = e;
        kltest::run_messages();
    });
    shot("smartphone-keys.png");
    ui_driver::press_soft_key(device(), false);
    ui_driver::press_soft_key(device(), true);
    // The left soft key's command is noted first, then the right one's.
    EXPECT_EQ(notes_.take(), (std::vector<std::string>{"command 18201", "command 18200"}));
    press_button(device(), VK_ESCAPE, 100);
    device().wait_idle();
    EXPECT_EQ(notes_.take(), (std::vector<std::string>{"hotkey 27 0", "hotkey 27 4096"}));
    HostScope scope(device());
    EXPECT_EQ(get_window_text(edit), u"ab");
}

}  // namespace
}  // namespace ctltest
