/*
 * Tests the suite helpers. They find and start an installed program from the install folder
 * recorded in the registry, handle its startup shortcut, pick a screen layout from the screen
 * size, and set up full-screen dialogs. Registry and file work runs on the host under HostScope,
 * and code that must run as a device program goes through run. reboot applies a changed screen
 * profile before the next process starts. trace_events reads back the device's log of program
 * starts and failures.
 */
#include "utility/suite_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace {

// Key under HKEY_LOCAL_MACHINE whose InstallDir value names the program's folder.
constexpr const char16_t* kAppsKey = u"SOFTWARE\\Apps\\KORU Keyloom";

// The byte count includes the terminating zero, two bytes per UTF-16 unit: a 28-character folder
// is stored as 58 bytes.
void set_install_dir(const std::u16string& folder) {
    ce::HKEY key = 0;
    ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kAppsKey, 0, &key);
    ce::reg_set_value_ex(key, u"InstallDir", ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(folder.c_str()),
                         ce::DWORD((folder.size() + 1) * 2));
    ce::reg_close_key(key);
}

using SuiteUtils = kltest::DeviceTest;

// The result is the folder, a backslash and the program name. It is empty when the key or the
// InstallDir value is missing, or when the folder is over 129 characters: 129 passes and 130
// fails. An empty folder still yields "\\buttons.exe".
TEST_F(SuiteUtils, InstalledProgramPathNeedsAFolderThatFitsTheLimit) {
    struct Case {
        const char* what;
        bool key;
        const char16_t* value_name;
        std::u16string folder;
        std::u16string path;
    };
    const std::u16string longest = u"\\" + std::u16string(128, u'a');  // 129 characters
    const Case cases[] = {
        {"no key", false, nullptr, u"", u""},
        {"no value", true, u"Other", u"\\Program Files\\KORU\\Keyloom", u""},
        {"folder", true, u"InstallDir", u"\\Program Files\\KORU\\Keyloom",
         u"\\Program Files\\KORU\\Keyloom\\buttons.exe"},
        {"129 characters", true, u"InstallDir", longest, longest + u"\\buttons.exe"},
        {"130 characters", true, u"InstallDir", longest + u"a", u""},
        {"empty folder", true, u"InstallDir", u"", u"\\buttons.exe"},
    };
    ce::HostScope scope(device());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts with no key, so values from the rows before it cannot leak in. The
        // result is ignored because the key may already be absent.
        ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, kAppsKey);
        if (c.key) {
            ce::HKEY key = 0;
            ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kAppsKey, 0, &key);
            ce::reg_set_value_ex(key, c.value_name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(c.folder.c_str()),
                                 ce::DWORD((c.folder.size() + 1) * 2));
            ce::reg_close_key(key);
        }
        // Both sides are compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(ce::to_utf8(GetInstalledProgramPath(u"KORU Keyloom", u"buttons.exe")), ce::to_utf8(c.path));
    }
}

// With no install folder recorded, the start returns false without trying, so no start-failed
// event is logged. Once InstallDir is set, the program is started from that folder.
TEST_F(SuiteUtils, StartInstalledProgramStartsFromTheInstallFolderOrNothingAtAll) {
    install(u"\\Program Files\\KORU\\Keyloom\\buttons.exe", [](std::u16string_view) { return 0; });
    run([] { EXPECT_FALSE(StartInstalledProgram(u"KORU Keyloom", u"buttons.exe")); });
    for (const std::string& line : trace_events()) EXPECT_EQ(line.find("start-failed"), std::string::npos) << line;

    {
        // The scope is closed before run, so the host access ends before the device process
        // starts.
        ce::HostScope scope(device());
        set_install_dir(u"\\Program Files\\KORU\\Keyloom");
    }
    run([] { EXPECT_TRUE(StartInstalledProgram(u"KORU Keyloom", u"buttons.exe")); });
    // Waiting for the device to go idle lets the start be logged before the events are read.
    device().wait_idle();
    const auto events = trace_events();
    EXPECT_NE(std::find(events.begin(), events.end(), "start \\Program Files\\KORU\\Keyloom\\buttons.exe"),
              events.end());
}

// The path is the startup folder plus the program name and ".lnk", compared lower-cased. A delete
// returns true only when there was a file to remove.
TEST_F(SuiteUtils, StartupShortcutIsDeletedOnce) {
    ce::HostScope scope(device());
    const std::u16string path = GetStartupShortcutPath(u"buttons.exe");
    EXPECT_EQ(ce::to_lower(path), u"\\windows\\startup\\buttons.exe.lnk");
    ASSERT_TRUE(ce::sh_create_shortcut(path, u"\\Program Files\\KORU\\Keyloom\\buttons.exe"));
    EXPECT_TRUE(DeleteStartupShortcut(u"buttons.exe"));
    EXPECT_EQ(ce::get_file_attributes(path), ce::INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteStartupShortcut(u"buttons.exe"));
}

// The layout callbacks mark the window in its user data: 1 portrait, 2 landscape.
void mark_portrait(ce::HWND window) { ce::set_window_long(window, ce::GWL_USERDATA, 1); }
void mark_landscape(ce::HWND window) { ce::set_window_long(window, ce::GWL_USERDATA, 2); }

// The layout goes by the screen size: 240×320 is portrait, while 320×240 and the square 240×240
// are landscape. 480×640 and 640×480 give unknown. ApplyLayout runs only the callback for the
// current layout, and only if it was given. It drops both scroll bars only when a callback ran and
// otherwise keeps the style, with WS_POPUP kept every time.
TEST_F(SuiteUtils, LayoutFollowsTheScreenHeightAndDropsScrollBarsOnlyWhenApplied) {
    struct Case {
        int width, height;
        int layout;
        bool with_portrait, with_landscape;
        int marked;  // which callback ran, 0 none
    };
    const Case cases[] = {
        {240, 320, kScreenLayoutPortrait, true, true, 1},   {320, 240, kScreenLayoutLandscape, true, true, 2},
        {240, 240, kScreenLayoutLandscape, true, true, 2},  {480, 640, kScreenLayoutUnknown, true, true, 0},
        {640, 480, kScreenLayoutUnknown, true, true, 0},    {240, 320, kScreenLayoutPortrait, false, true, 0},
        {320, 240, kScreenLayoutLandscape, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.with_portrait << c.with_landscape);
        config_.profile.screen_width = c.width;
        config_.profile.screen_height = c.height;
        // The new screen size takes effect only after a reboot, before the next process is run.
        reboot();
        run([&c] {
            EXPECT_EQ(GetScreenLayout(), c.layout);
            ce::WNDCLASS wc;
            wc.lpfnWndProc = &ce::def_window_proc;
            wc.lpszClassName = u"LayoutTest";
            ce::register_class(&wc);
            const ce::DWORD scroll = ce::WS_HSCROLL | ce::WS_VSCROLL;
            const ce::HWND window = ce::create_window_ex(0, u"LayoutTest", u"", ce::WS_POPUP | scroll, 0, 0, 10, 10, 0,
                                                         0, 0, nullptr);
            ApplyLayout(window, c.with_portrait ? &mark_portrait : nullptr,
                        c.with_landscape ? &mark_landscape : nullptr);
            EXPECT_EQ(ce::get_window_long(window, ce::GWL_USERDATA), c.marked);
            const ce::DWORD style = ce::DWORD(ce::get_window_long(window, ce::GWL_STYLE));
            EXPECT_EQ(style & scroll, c.marked ? 0u : scroll);
            EXPECT_TRUE(style & ce::WS_POPUP);
        });
    }
}

// The input panel is shown first so the test can see InitFullScreenDialog put it down. The dialog
// also gains the caption OK button and is moved and sized to exactly the device work area.
TEST_F(SuiteUtils, FullScreenDialogGetsDoneButtonScreenSizeAndPanelDown) {
    run([] {
        ce::sip_show_im(ce::SIPF_ON);
        ce::WNDCLASS wc;
        wc.lpfnWndProc = &ce::def_window_proc;
        wc.lpszClassName = u"FullScreenTest";
        ce::register_class(&wc);
        const ce::HWND dialog = ce::create_window_ex(0, u"FullScreenTest", u"", ce::WS_POPUP, 5, 5, 10, 10, 0, 0, 0,
                                                     nullptr);
        InitFullScreenDialog(dialog);
        EXPECT_TRUE(ce::get_window_long(dialog, ce::GWL_EXSTYLE) & ce::WS_EX_CAPTIONOKBTN);
        ce::RECT rect;
        ce::get_window_rect(dialog, &rect);
        const ce::RECT work = ce::work_area(*ce::Device::current(), false);
        EXPECT_EQ(std::vector<ce::LONG>({rect.left, rect.top, rect.right, rect.bottom}),
                  std::vector<ce::LONG>({work.left, work.top, work.right, work.bottom}));
    });
    // The check runs after the process has ended, from the device's screen state.
    EXPECT_FALSE(ce::screen_info(device()).sip_shown);
}

}  // namespace
