/*
 * Tests the UninstallPrepare export across two device processes: a receiver registers close
 * callbacks for modules 0, 1 and 2 with WM_APP-based messages and records what its window gets,
 * while a second process loads the DLL and calls the export. The named manual-reset events
 * "registered" and "done" order the two: the export waits until the callbacks exist, and the
 * receiver pumps until the export has returned. Each test then checks the registry switches, Today
 * screen items, the startup shortcut and a shell button command the export leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ce/shell.h"
#include "padkit/padkit_client.h"
#include "padkit_fixture.h"
#include "testing/registry_values.h"

namespace {

using ce::FALSE;
using ce::TRUE;
using padkit_test::key_exists;
using padkit_test::PadkitTest;
using padkit_test::Received;

constexpr const char16_t* kToolnest = u"SOFTWARE\\KORU\\Toolnest";
// Today screen item keys for the two companions; the Calendar item used below is an unrelated
// entry that must survive.
constexpr const char16_t* kLauncherItem = u"SOFTWARE\\Microsoft\\Today\\Items\\KORU Launcher";
constexpr const char16_t* kSysInfoItem = u"SOFTWARE\\Microsoft\\Today\\Items\\KORU System Info";

class UninstallPrepareTest : public PadkitTest {
protected:
    // Runs the export in a process of its own while a receiver process that registered
    // the three close notifications and catches broadcasts looks on. Returns the
    // export's result; `seen` gets what the receiver's window received.
    ce::BOOL run_uninstall_prepare(std::vector<Received>& seen) {
        // The receiver runs in its own process; its id is waited on at the end so `seen` is
        // complete before it is returned.
        const ce::DWORD receiver = spawn([&seen] {
            const padkit::Client client;
            const ce::HWND target = padkit_test::make_target_window();
            // Module m gets message WM_APP + m, so the order of the closes can be read off the
            // message ids.
            for (ce::DWORD module : {0u, 1u, 2u})
                client.SetCallbackMessage(module, padkit::NOTIFY_CLOSE, target, ce::WM_APP + module, 0, 0);
            // Both events are named, so creating them in either process opens the same event;
            // "done" exists before "registered" is signalled.
            const ce::HANDLE done = ce::create_event(TRUE, FALSE, u"done");
            // Signalled only after all three callbacks are set, so the export cannot run before
            // the receiver can be told.
            ce::set_event(ce::create_event(TRUE, FALSE, u"registered"));
            // Collects the target window's messages into `seen` until "done" is set.
            padkit_test::pump(done, ce::INFINITE, target, &seen);
        });
        ce::BOOL result = FALSE;
        run([&result] {
            ce::wait_for_single_object(ce::create_event(TRUE, FALSE, u"registered"), ce::INFINITE);
            const ce::HMODULE dll = ce::load_library(padkit::kPadkitPath);
            const auto prepare = reinterpret_cast<padkit::UninstallPrepareProc>(
                ce::get_proc_address(dll, "UninstallPrepare"));
            ASSERT_NE(prepare, nullptr);
            result = prepare();
            ce::free_library(dll);
            // "done" is set after the export has returned and the DLL is freed, so every message
            // the export sent precedes it.
            ce::set_event(ce::create_event(TRUE, FALSE, u"done"));
        });
        device().wait_process(receiver);
        return result;
    }
};

// Keeps each message id, dropping WM_SETTINGCHANGE broadcasts except those whose wparam is 0xF2.
std::vector<ce::UINT> messages(const std::vector<Received>& seen) {
    std::vector<ce::UINT> out;
    for (const Received& r : seen)
        if (r.message != ce::WM_SETTINGCHANGE || r.wparam == 0xF2) out.push_back(r.message);
    return out;
}

TEST_F(UninstallPrepareTest, ClosesTheCompanionsAndRemovesTheirSwitches) {
    {
        ce::HostScope scope(device());
        // Four switches on, both control panel groups set, three Today items enabled and a startup
        // shortcut to the resident program.
        for (const char16_t* name : {u"buttons", u"launcher today", u"sysinfo today", u"minimize"})
            padkit_test::set_dword(kToolnest, name, 1);
        padkit_test::set_dword(u"ControlPanel\\Buttons", u"Group", 1);
        padkit_test::set_dword(u"ControlPanel\\KRButtons", u"Group", 1);
        padkit_test::set_dword(kLauncherItem, u"Enabled", 1);
        padkit_test::set_dword(kSysInfoItem, u"Enabled", 1);
        padkit_test::set_dword(u"SOFTWARE\\Microsoft\\Today\\Items\\Calendar", u"Enabled", 1);
        ASSERT_TRUE(ce::sh_create_shortcut(u"\\Windows\\StartUp\\buttons.exe.lnk",
                                           u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\""));
    }
    std::vector<Received> seen;
    EXPECT_TRUE(run_uninstall_prepare(seen));
    // Switcher, launcher, then the resident program; and the Today screen's broadcast.
    std::vector<ce::UINT> closes = messages(seen);
    // Exactly one kept broadcast; with it removed, the closes run module 2, then 1, then 0.
    EXPECT_EQ(std::erase(closes, ce::WM_SETTINGCHANGE), 1u);
    EXPECT_EQ(closes, (std::vector<ce::UINT>{ce::WM_APP + 2, ce::WM_APP + 1, ce::WM_APP + 0}));

    ce::HostScope scope(device());
    using padkit_test::get_dword;
    // The three switches are turned off, while "minimize" keeps its 1.
    EXPECT_EQ(get_dword(kToolnest, u"buttons"), 0);
    EXPECT_EQ(get_dword(kToolnest, u"launcher today"), 0);
    EXPECT_EQ(get_dword(kToolnest, u"sysinfo today"), 0);
    EXPECT_EQ(get_dword(kToolnest, u"minimize"), 1);
    // Only ControlPanel\Buttons is reset; KRButtons, the two KORU Today items' keys and the
    // Calendar key show what is left alone and what is removed.
    EXPECT_EQ(get_dword(u"ControlPanel\\Buttons", u"Group"), 0);
    EXPECT_EQ(get_dword(u"ControlPanel\\KRButtons", u"Group"), 1);
    EXPECT_FALSE(key_exists(kLauncherItem));
    EXPECT_FALSE(key_exists(kSysInfoItem));
    EXPECT_TRUE(key_exists(u"SOFTWARE\\Microsoft\\Today\\Items\\Calendar"));
    // The startup shortcut is gone as a file.
    EXPECT_EQ(ce::get_file_attributes(u"\\Windows\\StartUp\\buttons.exe.lnk"), ce::INVALID_FILE_ATTRIBUTES);
}

TEST_F(UninstallPrepareTest, WithoutTheToolSetKeyWritesNothingButStillCleansTheTodayScreen) {
    {
        ce::HostScope scope(device());
        padkit_test::set_dword(kLauncherItem, u"Enabled", 1);
    }
    std::vector<Received> seen;
    EXPECT_TRUE(run_uninstall_prepare(seen));
    // Three closes and the broadcast still arrive without any switches stored.
    EXPECT_EQ(messages(seen).size(), 4u);
    ce::HostScope scope(device());
    // Neither the tool set key nor the Buttons key is created, yet the launcher's Today item is
    // still removed.
    EXPECT_FALSE(key_exists(kToolnest));
    EXPECT_FALSE(key_exists(u"ControlPanel\\Buttons"));
    EXPECT_FALSE(key_exists(kLauncherItem));
}

// A resident copy that ended without its way out (the device lost power) left the
// buttons pointing at it. With the switch on, they get the platform's commands back
// here, since no copy will; with it off they may be the user's own and stay.
TEST_F(UninstallPrepareTest, WithNoResidentCopyRunningTheSwitchedOnButtonsArePutBack) {
    constexpr char16_t kButton[] = u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1";
    const std::u16string redirected = u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\" C1";
    // With the switch at 1 the default command is restored from "ResetCmd"; at 0 the redirected
    // command stays.
    for (const auto& [state, command] : {std::pair<ce::DWORD, std::u16string>{1, u"\\Windows\\calendar.exe"},
                                         std::pair<ce::DWORD, std::u16string>{0, redirected}}) {
        {
            ce::HostScope scope(device());
            padkit_test::set_dword(kToolnest, u"buttons", state);
            // A nullptr name sets the key's default value, which holds the button's command.
            kltest::set_sz(kButton, nullptr, redirected);
            kltest::set_sz(kButton, u"ResetCmd", u"\\Windows\\calendar.exe");
        }
        std::vector<Received> seen;
        // The export's result is not checked here; only the command it leaves matters.
        run_uninstall_prepare(seen);
        ce::HostScope scope(device());
        EXPECT_EQ(kltest::get_sz(kButton, nullptr), command) << state;
    }
}

}  // namespace
