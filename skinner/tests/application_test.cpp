/*
 * Device tests for starting an application. One checks the skin paths tried when two storage cards
 * are present. One checks how the name's length and a second Application object in the same
 * process decide the exit code. One checks that a second copy passes its command line to the
 * window of a copy already running. Each test installs a program body, starts it on the test
 * device and checks what the body recorded or the exit code it ended with.
 */
#include "skinner/application.h"

#include <gtest/gtest.h>

#include <string>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/window.h"
#include "test_files.h"
#include "testing/device_fixture.h"
#include "utility/path_text.h"

namespace {

using Start = kltest::DeviceTest;

TEST_F(Start, SkinCandidatesWithTwoCards) {
    // The cards are set before the reboot so that the device comes up with both.
    config_.profile.storage_cards = {{u"Card A"}, {u"Card B"}};
    reboot();
    std::vector<std::u16string> seen;
    install(u"\\Program Files\\KORU\\s\\s.exe", [&](std::u16string_view) {
        os::use_shell_folders();
        // Per `expected`, the candidates are: the program folder's skin path twice, then each card
        // with the Program Files path, then each card with the skin path from its own root, and
        // last the fallback with %app_path% expanded.
        for (const auto& path : os::skin_candidates(u"KORU/s/skin/alternative.skin", u"%app_path%/s.skin"))
            seen.push_back(os::expand_path_macros(path));
        return 0;
    });
    device().wait_process(device().start(u"\\Program Files\\KORU\\s\\s.exe"));
    const std::vector<std::u16string> expected = {
        u"\\Program Files\\KORU\\s\\skin\\alternative.skin",
        u"\\Program Files\\KORU\\s\\skin\\alternative.skin",
        u"Card A\\Program Files\\KORU\\s\\skin\\alternative.skin",
        u"Card B\\Program Files\\KORU\\s\\skin\\alternative.skin",
        u"Card A\\KORU\\s\\skin\\alternative.skin",
        u"Card B\\KORU\\s\\skin\\alternative.skin",
        u"\\Program Files\\KORU\\s\\s.skin",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(Start, NameLengthAndOneObjectAProcess) {
    struct Case {
        std::u16string name;
        bool second;
        ce::DWORD exit_code;
    };
    // A 25-unit name ends with 0 and a 26-unit name with 1. A second object of the same name in
    // one process also gives 1.
    const Case cases[] = {
        {std::u16string(25, u'n'), false, 0},
        {std::u16string(26, u'n'), false, 1},
        {u"twice", true, 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own program, a0.exe, a1.exe and a2.exe, so that one case's install
        // does not replace another's.
        const std::u16string path = u"\\Apps\\a" + std::u16string(1, char16_t(u'0' + i++)) + u".exe";
        install(path, [c](std::u16string_view) {
            os::Application app(0, c.name);
            if (c.second) os::Application again(0, c.name);
            return 0;
        });
        // A scripted OK answer for a message box, so that a case showing one does not leave the
        // wait hanging.
        ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
        EXPECT_EQ(device().wait_process(device().start(path)), c.exit_code);
    }
}

// A second copy hands its command line to the first copy's window and ends.
TEST_F(Start, SecondCopyHandsOverItsCommandLine) {
    // The "-" differs from every value the test expects, so the final check shows whether
    // WM_COPYDATA arrived at all.
    std::u16string received = u"-";
    install(u"\\Apps\\first.exe", [&](std::u16string_view) {
        ce::WNDCLASS wc;
        wc.lpfnWndProc = [](ce::HWND w, ce::UINT m, ce::WPARAM wp, ce::LPARAM lp) -> ce::LRESULT {
            if (m == ce::WM_COPYDATA) {
                const auto* data = reinterpret_cast<const ce::COPYDATASTRUCT*>(lp);
                auto* out = reinterpret_cast<std::u16string*>(ce::get_window_long(w, ce::GWL_USERDATA));
                // cbData counts bytes, so halving it gives the number of char16_t units.
                out->assign(static_cast<const char16_t*>(data->lpData), data->cbData / 2);
                // Ending the message loop lets first.exe exit, which the test waits for after
                // second.exe.
                ce::post_quit_message(0);
                return 1;
            }
            return ce::def_window_proc(w, m, wp, lp);
        };
        wc.lpszClassName = u"SkinnerClass_copy";
        ce::register_class(&wc);
        const ce::HWND window = ce::create_window_ex(0, u"SkinnerClass_copy", u"", ce::WS_VISIBLE, 0, 0, 10, 10, 0, 0,
                                                     0, nullptr);
        // The window procedure finds `received` through the window's user data.
        ce::set_window_long(window, ce::GWL_USERDATA, reinterpret_cast<ce::LONG_PTR>(&received));
        // A child of the same class is no running copy.
        ce::create_window_ex(0, u"SkinnerClass_copy", u"", ce::WS_CHILD, 0, 0, 5, 5, window, 0, 0, nullptr);
        ce::MSG msg;
        while (ce::get_message(&msg, 0, 0, 0) > 0) ce::dispatch_message(&msg);
        return 0;
    });
    bool running = false;
    install(u"\\Apps\\second.exe", [&](std::u16string_view) {
        os::Application app(0, u"copy");
        running = app.is_running(u"again please");
        return 0;
    });
    const ce::DWORD first = device().start(u"\\Apps\\first.exe");
    // Waiting until the device is idle lets first.exe create its window before second.exe looks
    // for it.
    device().wait_idle();
    device().wait_process(device().start(u"\\Apps\\second.exe"));
    device().wait_process(first);
    // A true result from is_running means second.exe found the first copy and handed over its
    // command line.
    EXPECT_TRUE(running);
    EXPECT_EQ(received, u"again please");
}

}  // namespace
