// The control-panel host: the call sequence an applet module sees, its trace, a
// second start while an applet is open, and the platform's own applets.
#include <string>

#include "ce/dialog.h"
#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "testing/device_fixture.h"

namespace {
using namespace ce;

// test.cpl: two applets, "First" and "Second" (lData 10 and 11). Each call is written
// to the trace. A double-click opens a message box and returns when it is answered;
// one that comes while it is open only says so.
struct OpenApplet {
    // Set while this process's message box is open.
    bool open = false;
};
// Kept per process, so a second double-click in the same process sees the box already open.
const ProcessLocal<OpenApplet> open_applet;

// Traces under the "cpl" category with the calling process's id.
void note(const std::string& what) { Device::current()->trace(get_current_process_id(), "cpl", what); }

// Every message is traced. CPL_INIT returns 1 and CPL_GETCOUNT returns 2. CPL_NEWINQUIRE checks
// the 468-byte structure size and gives applet i the lData 10 + i and at most 31 units of name.
LONG test_applet(HWND host, UINT message, LPARAM first, LPARAM second) {
    switch (message) {
        case CPL_INIT:
            note("init");
            return 1;
        case CPL_GETCOUNT:
            note("getcount");
            return 2;
        case CPL_NEWINQUIRE: {
            note("newinquire " + std::to_string(first));
            auto* info = reinterpret_cast<NEWCPLINFO*>(second);
            EXPECT_EQ(info->dwSize, 468u);
            info->lData = LONG(10 + first);
            std::u16string_view(first == 0 ? u"First" : u"Second").copy(info->szName, 31);
            return 0;
        }
        case CPL_DBLCLK:
            note("dblclk " + std::to_string(first) + " " + std::to_string(second) + (host ? " host" : " no-host"));
            // A double-click while the box is open returns at once, without opening a second box.
            if (open_applet->open) return 0;
            open_applet->open = true;
            // Blocks until the box is answered; the flag stays set until then.
            message_box(host, u"Second", u"test.cpl", MB_OK);
            open_applet->open = false;
            return 0;
        case CPL_STOP:
            note("stop " + std::to_string(first) + " " + std::to_string(second));
            return 0;
        case CPL_EXIT:
            note("exit");
            return 0;
        default:
            return 0;
    }
}

class ControlPanelTest : public kltest::StandardDeviceTest {
protected:
    // Installs test.cpl as a module whose entry traces its detach and whose CPlApplet export is
    // test_applet.
    ControlPanelTest() {
        DllImage cpl;
        cpl.entry = [](Instance, DWORD reason) {
            if (reason == DLL_PROCESS_DETACH) note("detach");
            return TRUE;
        };
        cpl.exports["CPlApplet"] = export_proc(&test_applet);
        device().install_dll(u"\\Windows\\test.cpl", std::move(cpl));
    }

    // Waits for idle so the host has reached the applet's message box, or has finished, before the
    // test goes on.
    DWORD start(std::u16string_view command_line) {
        const DWORD pid = device().start(standins::kControlPanelPath, command_line);
        device().wait_idle();
        return pid;
    }
    // The host's lines (applet, applet-failed, cpl) without time and pid.
    std::vector<std::string> applet_lines() {
        std::vector<std::string> out;
        for (const std::string& l : trace_events())
            if (l.starts_with("applet") || l.starts_with("cpl ")) out.push_back(l);
        return out;
    }
};

TEST_F(ControlPanelTest, TheHostCallsTheAppletInItsOrderForEveryWayOfNamingIt) {
    struct Case {
        const char16_t* command_line;
        const char* applet;
    };
    for (const Case& c : {Case{u"test.cpl,1,0", "test.cpl,1"}, Case{u"test.cpl, 1, 0", "test.cpl,1"},
                          Case{u"\\Windows\\test.cpl,1", "\\Windows\\test.cpl,1"}}) {
        // Only lines added by this start are compared.
        const std::size_t before = applet_lines().size();
        const DWORD pid = start(c.command_line);
        // Answering the box lets the double-click return, so the host can stop each applet, exit
        // and unload.
        EXPECT_EQ(answer_open_message_box(device(), IDOK), true);
        EXPECT_EQ(device().wait_process(pid), 0u);
        const auto lines = applet_lines();
        // Both applets are inquired, index 1 is double-clicked with its lData 11, and each is
        // stopped with its own lData. The spaced form "test.cpl, 1, 0" is traced as "test.cpl,1".
        EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(before), lines.end()),
                  (std::vector<std::string>{"cpl init", "cpl getcount", "cpl newinquire 0", "cpl newinquire 1",
                                            std::string("applet ") + c.applet + " \"Second\"", "cpl dblclk 1 11 host",
                                            "cpl stop 0 10", "cpl stop 1 11", "cpl exit", "cpl detach"}))
            << to_utf8(c.command_line);
    }
}

TEST_F(ControlPanelTest, ASecondStartDoubleClicksAgainInsideTheRunningApplet) {
    const DWORD first = start(u"test.cpl,1,0");
    // A start differing in case and spacing goes to the running host: its double-click finds the
    // box open, so it returns and this process exits with 0.
    const DWORD second = start(u"TEST.CPL , 1");
    EXPECT_EQ(device().wait_process(second), 0u);
    EXPECT_TRUE(device().is_running(first));
    EXPECT_EQ(answer_open_message_box(device(), IDOK), true);
    EXPECT_EQ(device().wait_process(first), 0u);
    const auto lines = applet_lines();
    const std::vector<std::string> want{"applet test.cpl,1 \"Second\"", "cpl dblclk 1 11 host",
                                        "applet test.cpl,1 \"Second\"", "cpl dblclk 1 11 host", "cpl stop 0 10"};
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 9), want);
    // The second start loaded nothing of its own.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "cpl init"), 1);
}

TEST_F(ControlPanelTest, StartsThatGoNowhereSayWhy) {
    struct Case {
        const char16_t* command_line;
        const char* line;
    };
    for (const Case& c : {Case{u"mycpl.cpl,5,0", "applet-failed mycpl.cpl,5 not-found"},
                          Case{u"\\Windows\\coredll.dll,0", "applet-failed \\Windows\\coredll.dll,0 no-entry"},
                          Case{u"test.cpl,2,0", "applet-failed test.cpl,2 no-such-applet"},
                          Case{u"test.cpl", "applet-failed test.cpl bad-command-line"},
                          Case{u"test.cpl,x", "applet-failed test.cpl,x bad-command-line"}}) {
        // Each failing start exits with 1 and traces its reason.
        const DWORD pid = start(c.command_line);
        EXPECT_EQ(device().wait_process(pid), 1u) << c.line;
        const auto lines = applet_lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
    }
    // An applet the module does not serve is still stopped and exited cleanly.
    const auto lines = applet_lines();
    // Of the failing starts, exactly one reaches CPL_EXIT, and index 2 is never double-clicked.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "cpl exit"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "cpl dblclk 2 0 host"), 0);
}

TEST_F(ControlPanelTest, TheButtonsIconIsFoundAsABorrowerLooksForIt) {
    HICON buttons = 0, other = 0;
    run([&] {
        // Loaded, counted and asked without CPL_INIT.
        const HMODULE cpl = load_library(u"\\windows\\cplmain.cpl");
        ASSERT_NE(cpl, 0u);
        auto proc = reinterpret_cast<APPLET_PROC>(get_proc_address(cpl, "CPlApplet"));
        ASSERT_NE(proc, nullptr);
        const LONG count = proc(0, CPL_GETCOUNT, 0, 0);
        ASSERT_GE(count, 7);
        for (LONG i = 0; i < count; ++i) {
            NEWCPLINFO info{};
            // An entry whose inquiry returns nonzero is skipped.
            if (proc(0, CPL_NEWINQUIRE, i, reinterpret_cast<LPARAM>(&info)) != 0) continue;
            EXPECT_EQ(info.dwSize, 468u);
            // Only the first applet named Buttons is kept.
            if (equal_no_case(info.szName, u"buttons") && !buttons) buttons = info.hIcon;
            if (equal_no_case(info.szName, u"Memory")) other = info.hIcon;
        }
        ASSERT_NE(buttons, 0u);
        ASSERT_NE(other, 0u);
        // The Buttons picture is its own: blue buttons where the other applets' has none.
        const HDC screen = get_dc(0);
        const HDC dc = create_compatible_dc(screen);
        const HBITMAP bmp = create_compatible_bitmap(screen, 64, 32);
        select_object(dc, bmp);
        draw_icon(dc, 0, 0, buttons);
        draw_icon(dc, 32, 0, other);
        // The same point inside each 32-pixel-wide slot: blue in the Buttons icon, something else
        // in Memory's.
        EXPECT_EQ(get_pixel(dc, 5 * 2 + 1, 11 * 2 + 1), RGB(0x10, 0x60, 0xD0));
        EXPECT_NE(get_pixel(dc, 32 + 5 * 2 + 1, 11 * 2 + 1), RGB(0x10, 0x60, 0xD0));
        delete_dc(dc);
        delete_object(bmp);
        release_dc(0, screen);
    });
}

TEST_F(ControlPanelTest, PlatformAppletsShowAFullScreenDialogNamedForThem) {
    for (const char16_t* line : {u"cplmain.cpl,4,0", u"cplmain.cpl,6,0"}) {
        const DWORD pid = start(line);
        const auto screen = ui_driver::dump(device());
        // line[12] is the digit after "cplmain.cpl," (11 characters plus the comma), so 4 names
        // Memory and 6 names Backlight.
        const std::string name = line[12] == u'4' ? "Memory" : "Backlight";
        ASSERT_FALSE(screen.empty());
        // The dialog fills 240x268 at 0,26, and its first control is a static carrying the
        // applet's name.
        EXPECT_NE(screen[0].find("Dialog \"" + name + "\" 0,26 240x268"), std::string::npos) << screen[0];
        ASSERT_GE(screen.size(), 2u);
        EXPECT_NE(screen[1].find("STATIC \"" + name + "\""), std::string::npos) << screen[1];
        EXPECT_TRUE(ui_driver::press_ok(device()));
        EXPECT_EQ(device().wait_process(pid), 0u);
    }
}

}  // namespace
