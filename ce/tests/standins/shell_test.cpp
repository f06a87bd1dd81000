// Shell functions on a booted device: opening programs and shortcuts, full-screen
// dialogs with their OK button, and icon handles.
#include "ce/shell.h"

#include <atomic>

#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "testing/device_fixture.h"
#include "testing/test_window.h"

namespace {
using namespace ce;

class ShellTest : public kltest::StandardDeviceTest {
protected:
    bool traced(const std::string& event) {
        auto e = trace_events();
        return std::find(e.begin(), e.end(), event) != e.end();
    }
};

// Fills SHELLEXECUTEINFO from the arguments and runs shell_execute_ex, asking for a process handle
// only when process is given. It also checks that the BOOL result and hInstApp > 32 agree on
// success.
BOOL open(const char16_t* file, const char16_t* params = nullptr, const char16_t* verb = u"open",
          HANDLE* process = nullptr) {
    SHELLEXECUTEINFO info;
    info.fMask = process ? SEE_MASK_NOCLOSEPROCESS : 0;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = params;
    BOOL ok = shell_execute_ex(&info);
    if (process) *process = info.hProcess;
    EXPECT_EQ(ok != 0, info.hInstApp > 32);
    return ok;
}

// Bare names are found in \Windows with .exe added and surrounding quotes stripped, and a null
// verb works as open. A shortcut's own arguments come before the extra parameters, as in "/all x".
// Starts are traced as "start <path> <args>".
TEST_F(ShellTest, OpensProgramsByPathByBareNameAndThroughShortcuts) {
    // The calling program's pid, which prefixes its trace lines, so the failure checks below match
    // only this caller's lines.
    std::atomic<DWORD> caller{0};
    run([&] {
        caller = get_current_process_id();
        HANDLE process = 0;
        EXPECT_TRUE(open(u"\\Windows\\poutlook.exe", u"Tasks", u"open", &process));
        ASSERT_NE(process, 0u);
        EXPECT_EQ(get_module_file_name(process), u"\\Windows\\poutlook.exe");
        close_handle(process);
        EXPECT_TRUE(open(u"notes.exe", nullptr, nullptr));
        EXPECT_TRUE(open(u"\"tmail\""));
        ASSERT_TRUE(sh_create_shortcut(u"\\Windows\\Start Menu\\Programs\\All Contacts.lnk",
                                       u"\"\\Windows\\addrbook.exe\" /all"));
        EXPECT_TRUE(open(u"\\Windows\\Start Menu\\Programs\\All Contacts.lnk", u"x"));

        // A document, a missing shortcut and an unsupported verb all fail; only the last is
        // checked for ERROR_NO_ASSOCIATION, right after the call.
        EXPECT_FALSE(open(u"\\My Documents\\notes.txt"));
        EXPECT_FALSE(open(u"\\Windows\\Start Menu\\Programs\\Missing.lnk"));
        EXPECT_FALSE(open(u"\\Windows\\notes.exe", nullptr, u"print"));
        EXPECT_EQ(get_last_error(), ERROR_NO_ASSOCIATION);
    });
    device().wait_idle();
    EXPECT_TRUE(traced("start \\Windows\\poutlook.exe Tasks"));
    EXPECT_TRUE(traced("start \\Windows\\notes.exe"));
    EXPECT_TRUE(traced("start \\Windows\\tmail.exe"));
    EXPECT_TRUE(traced("start \\Windows\\addrbook.exe /all x"));
    const std::string who = std::to_string(caller) + " ";
    // Failures are looked up as substrings of full trace lines made of the caller's pid,
    // "start-failed", the path and the code 2.
    auto lines = trace();
    auto failed = [&](const std::string& what) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(who + "start-failed " + what) != std::string::npos;
        });
    };
    EXPECT_TRUE(failed("\\My Documents\\notes.txt 2"));
    EXPECT_TRUE(failed("\\Windows\\Start Menu\\Programs\\Missing.lnk 2"));
}

// A fresh device's Start menu names its programs, so lists of installed programs find
// them.
TEST_F(ShellTest, FreshStartMenuHoldsTheProgramsShortcuts) {
    const std::u16string programs = u"\\Windows\\Start Menu\\Programs\\";
    run([&] {
        EXPECT_EQ(sh_get_shortcut_target(programs + u"Notes.lnk"), u"\\Windows\\notes.exe");
        EXPECT_EQ(sh_get_shortcut_target(programs + u"Calendar.lnk"), u"\\Windows\\calendar.exe");
        EXPECT_EQ(sh_get_shortcut_target(programs + u"Contacts.lnk"), u"\\Windows\\addrbook.exe");
        EXPECT_TRUE(open((programs + u"Notes.lnk").c_str()));
    });
    device().wait_idle();
    EXPECT_TRUE(traced("start \\Windows\\notes.exe"));
}

// With these flags sh_init_dialog lowers the input panel, sizes the dialog to the area between the
// taskbar and the bottom 26 rows, and gives it the caption OK style. A second call with an altered
// handle is refused.
TEST_F(ShellTest, FullScreenDialogGetsTheWorkAreaAndTheTitleBarOkButton) {
    kltest::MessageLog log;
    std::atomic<HWND> dialog{0};
    spawn([&] {
        sip_show_im(SIPF_ON);
        HWND w = make_test_window(log, RECT{10, 10, 50, 50});
        SHINITDLGINFO info;
        info.hDlg = w;
        info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG | SHIDIF_SIPDOWN;
        EXPECT_TRUE(sh_init_dialog(&info));
        info.hDlg = w + 4;
        EXPECT_FALSE(sh_init_dialog(&info));
        set_foreground_window(w);
        dialog = w;
        kltest::run_messages();
    });
    device().wait_idle();
    // The scope stays open for the rest of the test, covering the rect and style queries and the
    // mouse events.
    HostScope scope(device());
    RECT r;
    get_window_rect(dialog, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320 - 26);  // the panel went down before the sizing
    EXPECT_FALSE(screen_info(device()).sip_shown);
    EXPECT_TRUE(DWORD(get_window_long(dialog, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN);

    // The OK button sits at the taskbar's right end.
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 228 * 273, 12 * 204, 0, 0);
    // Both events use pixel (228, 12) scaled toward the 0 to 65535 absolute range of a 240 by 320
    // screen, which puts the point on the OK button.
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 228 * 273, 12 * 204, 0, 0);
    device().wait_idle();
    // Exactly one WM_COMMAND arrives, carrying IDOK, and the tap does not open the Start menu.
    auto commands = log.of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wparam), IDOK);
    EXPECT_FALSE(traced("start-menu"));
}

TEST_F(ShellTest, IconsAreHandlesForFilesModulesAndSystemIcons) {
    run([] {
        // A system icon comes back as the same handle on every load, and destroy_icon on it does
        // not free it.
        HICON app = load_icon(0, IDI_APPLICATION);
        EXPECT_NE(app, 0u);
        EXPECT_EQ(load_icon(0, IDI_APPLICATION), app);
        EXPECT_TRUE(destroy_icon(app));
        EXPECT_EQ(load_icon(0, IDI_APPLICATION), app);  // system icons stay
        // The program's own module has no icon 101, so the load gives 0 and sets
        // ERROR_RESOURCE_NAME_NOT_FOUND.
        EXPECT_EQ(load_icon(get_module_handle(nullptr), 101), 0u);
        EXPECT_EQ(get_last_error(), ERROR_RESOURCE_NAME_NOT_FOUND);

        // Index -1 with no outputs asks for the icon count, here 1. Index 0 fills distinct large
        // and small handles, and each handle can be destroyed only once.
        EXPECT_EQ(extract_icon_ex(u"\\Windows\\calendar.exe", -1, nullptr, nullptr, 0), 1u);
        HICON large = 0, small = 0;
        EXPECT_EQ(extract_icon_ex(u"\\Windows\\calendar.exe", 0, &large, &small, 1), 1u);
        EXPECT_NE(large, small);
        EXPECT_TRUE(destroy_icon(large));
        EXPECT_FALSE(destroy_icon(large));
        // A missing file, or an index past the count of 1, yields 0.
        EXPECT_EQ(extract_icon_ex(u"\\Windows\\missing.exe", 0, &large, nullptr, 1), 0u);
        EXPECT_EQ(extract_icon_ex(u"\\Windows\\calendar.exe", 1, &large, nullptr, 1), 0u);

        // With SHGFI_SYSICONINDEX the return value is one image list shared by every file. Icon
        // indexes differ from file to file but not with the letter case of the path. A missing
        // file or a structure one byte short yields 0.
        SHFILEINFO a, b, c;
        const UINT flags = SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SYSICONINDEX;
        DWORD_PTR list = sh_get_file_info(u"\\Windows\\calendar.exe", 0, &a, sizeof a, flags);
        EXPECT_NE(list, 0u);
        EXPECT_NE(a.hIcon, 0u);
        EXPECT_EQ(sh_get_file_info(u"\\Windows\\notes.exe", 0, &b, sizeof b, flags), list);
        sh_get_file_info(u"\\WINDOWS\\CALENDAR.EXE", 0, &c, sizeof c, flags);
        EXPECT_NE(a.iIcon, b.iIcon);
        EXPECT_EQ(a.iIcon, c.iIcon);
        EXPECT_EQ(sh_get_file_info(u"\\Windows\\missing.exe", 0, &c, sizeof c, flags), 0u);
        EXPECT_EQ(sh_get_file_info(u"\\Windows\\notes.exe", 0, &c, sizeof c - 1, flags), 0u);

        // A shortcut's display name drops .lnk and its type is Shortcut. With
        // SHGFI_USEFILEATTRIBUTES the file need not exist, and the type name comes from its
        // extension.
        ASSERT_TRUE(sh_create_shortcut(u"\\My Documents\\Notes.lnk", u"\\Windows\\notes.exe"));
        ASSERT_NE(sh_get_file_info(u"\\My Documents\\Notes.lnk", 0, &c, sizeof c, SHGFI_DISPLAYNAME | SHGFI_TYPENAME),
                  0u);
        EXPECT_EQ(std::u16string(c.szDisplayName), u"Notes");
        EXPECT_EQ(std::u16string(c.szTypeName), u"Shortcut");
        ASSERT_NE(
            sh_get_file_info(u"x.txt", FILE_ATTRIBUTE_NORMAL, &c, sizeof c, SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME),
            0u);
        EXPECT_EQ(std::u16string(c.szTypeName), u"TXT File");
    });
}

}  // namespace
