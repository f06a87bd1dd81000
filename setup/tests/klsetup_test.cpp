// The set-up DLL as the platform's installer drives it: loaded, its hooks called
// around an install or a removal, on a device where the suite is installed.
#include "setup/klsetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/module.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "keyloomd/keyloomd.h"
#include "suite/install.h"
#include "testing/device_fixture.h"
#include "testing/registry_values.h"

namespace {

using namespace ce;
using kltest::get_dword;
using kltest::get_sz;
using kltest::key_exists;

// The switch the set-up DLL reads is this key's "buttons" value: 1 with the resident program on, 0
// or absent with it off.
constexpr char16_t kToolnest[] = u"SOFTWARE\\KORU\\Toolnest";
// Removal with the switch on is expected to swap these two entries' Group values, 3 and 0 becoming
// 0 and 3.
constexpr char16_t kPlatformEntry[] = u"ControlPanel\\Buttons";
constexpr char16_t kSuiteEntry[] = u"ControlPanel\\KRButtons";
// While the resident copy runs, this key's default value names it with C1; after removal it must
// read \Windows\calendar.exe.
constexpr char16_t kButton[] = u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1";
constexpr char16_t kShortcut[] = u"\\Windows\\StartUp\\buttons.exe.lnk";
// The trace line the reset question leaves; the answer is appended as " -> Yes" or " -> No".
constexpr char kQuestion[] = "message-box \"Keyloom\" \"Soft reset is required. Reset now?\" 0x50004";

class KlSetupTest : public kltest::StandardDeviceTest {
protected:
    KlSetupTest() { suite::install(device()); }

    // The removal as the installer runs it: the DLL stays loaded between the hooks.
    void uninstall() {
        // Both hooks come from one load_library, so Uninstall_Exit sees the reset_due flag
        // Uninstall_Init set; a failed load or lookup stops the lambda through ASSERT.
        run([this] {
            const HMODULE dll = load_library(klsetup::kDllPath);
            ASSERT_NE(dll, 0u);
            const auto init = reinterpret_cast<UninstallInitProc>(get_proc_address(dll, "Uninstall_Init"));
            const auto exit = reinterpret_cast<UninstallExitProc>(get_proc_address(dll, "Uninstall_Exit"));
            ASSERT_TRUE(init && exit);
            results_.push_back(init(0, u"\\Program Files\\KORU\\Keyloom"));
            // Read between the hooks; it stays empty when no value can be read, so a test can tell
            // an untouched missing value from a written 0.
            state_after_init_ = get_dword(kToolnest, u"buttons");
            results_.push_back(exit(0));
            free_library(dll);
        });
    }
    // The resident program running and switched on, with its shortcut and both entries.
    void switched_on() {
        // The process id is kept for the is_running checks.
        resident_ = device().start(keyloomd::kProgramPath);
        device().wait_idle();
        HostScope scope(device());
        kltest::set_dword(kToolnest, u"buttons", 1);
        kltest::set_dword(kPlatformEntry, u"Group", 3);
        kltest::set_dword(kSuiteEntry, u"Group", 0);
        sh_create_shortcut(kShortcut, u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\"");
    }
    // Runs `f` while a HostScope on the device is held and returns its result; the registry and
    // file checks go through it.
    template <class F>
    auto host(F f) {
        HostScope scope(device());
        return f();
    }
    std::vector<std::string> boxes() { return trace_events("message-box"); }

    // Init's result, then exit's, for each uninstall() call.
    std::vector<int> results_;
    std::optional<DWORD> state_after_init_;
    DWORD resident_ = 0;
};

TEST_F(KlSetupTest, RemovalSwitchesTheResidentProgramOffAndOffersAReset) {
    switched_on();
    ASSERT_EQ(host([] { return get_sz(kButton, nullptr); }), u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\" C1");
    // Yes is scripted ahead, so Uninstall_Exit's question is answered and the soft reset is traced
    // once.
    script_message_box_answer(device(), std::nullopt, IDYES);
    uninstall();
    EXPECT_EQ(results_, (std::vector<int>{0, 0}));
    EXPECT_EQ(state_after_init_, 0u);
    EXPECT_FALSE(device().is_running(resident_));
    EXPECT_EQ(host([] { return get_file_attributes(kShortcut); }), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(host([] { return get_dword(kPlatformEntry, u"Group"); }), 0u);
    EXPECT_EQ(host([] { return get_dword(kSuiteEntry, u"Group"); }), 3u);
    EXPECT_EQ(host([] { return get_sz(kButton, nullptr); }), u"\\Windows\\calendar.exe");
    EXPECT_EQ(boxes(), (std::vector<std::string>{std::string(kQuestion) + " -> Yes"}));
    EXPECT_EQ(trace_events("soft-reset").size(), 1u);
}

TEST_F(KlSetupTest, NoKeepsTheSwitchOffAndMissingEntriesAreNotCreated) {
    switched_on();
    host([] {
        // The platform entry is removed to show that the switch leaves it absent; the second key
        // is where a "resident HWND" is kept.
        reg_delete_key(HKEY_LOCAL_MACHINE, kPlatformEntry);
        return reg_delete_key(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom");
    });
    script_message_box_answer(device(), std::nullopt, IDNO);
    uninstall();
    // Answering No skips only the reset: the switch stays 0 and the suite entry still changes.
    EXPECT_EQ(host([] { return get_dword(kToolnest, u"buttons"); }), 0u);
    EXPECT_FALSE(host([] { return key_exists(kPlatformEntry); }));
    EXPECT_EQ(host([] { return get_dword(kSuiteEntry, u"Group"); }), 3u);
    EXPECT_EQ(boxes(), (std::vector<std::string>{std::string(kQuestion) + " -> No"}));
    EXPECT_TRUE(trace_events("soft-reset").empty());
}

TEST_F(KlSetupTest, WithTheSwitchOffOrUnreadableNothingChanges) {
    // One pass with the value 0 and one with the Toolnest key deleted and not rewritten, so
    // GetDword fails; both take Uninstall_Init's early return.
    for (const std::optional<DWORD> state : {std::optional<DWORD>(0), std::optional<DWORD>()}) {
        host([&] {
            reg_delete_key(HKEY_LOCAL_MACHINE, kToolnest);
            if (state) kltest::set_dword(kToolnest, u"buttons", *state);
            kltest::set_dword(kSuiteEntry, u"Group", 0);
            return sh_create_shortcut(kShortcut, u"\\Program Files\\KORU\\Keyloom\\buttons.exe");
        });
        // Cleared so the comparison sees only this pass's two results.
        results_.clear();
        uninstall();
        EXPECT_EQ(results_, (std::vector<int>{0, 0}));
        EXPECT_EQ(host([] { return get_dword(kSuiteEntry, u"Group"); }), 0u);
        EXPECT_NE(host([] { return get_file_attributes(kShortcut); }), INVALID_FILE_ATTRIBUTES);
    }
    // A reset is only offered on the switch-on branch, so neither pass asks.
    EXPECT_TRUE(boxes().empty());
}

// A copy started by hand (or left running by a page that was cancelled) while the
// switch is off would outlive its files, every button still pointing at it: it is
// closed, and only that; nothing is switched and no reset is asked.
TEST_F(KlSetupTest, WithTheSwitchOffARunningResidentCopyIsClosed) {
    for (const std::optional<DWORD> state : {std::optional<DWORD>(0), std::optional<DWORD>()}) {
        host([&] {
            reg_delete_key(HKEY_LOCAL_MACHINE, kToolnest);
            if (state) kltest::set_dword(kToolnest, u"buttons", *state);
            return kltest::set_dword(kSuiteEntry, u"Group", 0);
        });
        // Started with the switch off, it still points the button at itself, as the assertion
        // requires.
        resident_ = device().start(keyloomd::kProgramPath);
        device().wait_idle();
        ASSERT_EQ(host([] { return get_sz(kButton, nullptr); }), u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\" C1");
        uninstall();
        device().wait_idle();
        EXPECT_FALSE(device().is_running(resident_));
        // The button comes back though nothing was switched, and the state is unchanged, absent in
        // the second pass, since the key is only opened.
        EXPECT_EQ(host([] { return get_sz(kButton, nullptr); }), u"\\Windows\\calendar.exe");
        EXPECT_EQ(state_after_init_, state);
        EXPECT_EQ(host([] { return get_dword(kSuiteEntry, u"Group"); }), 0u);
    }
    EXPECT_TRUE(boxes().empty());
}

// "resident HWND" left behind names calendar's window by now: calendar keeps running,
// and since no resident copy will put the buttons back on its way out, the switch does.
TEST_F(KlSetupTest, AStaleResidentWindowOfAnotherProgramIsNotClosed) {
    // Waited on so that calendar's window is the foreground one recorded below as the resident
    // window.
    const DWORD calendar = device().start(u"\\Windows\\calendar.exe");
    device().wait_idle();
    host([] {
        kltest::set_dword(kToolnest, u"buttons", 1);
        // The button looks taken by the resident program, with ResetCmd holding the calendar
        // command it should end with.
        kltest::set_sz(kButton, nullptr, u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\" C1");
        kltest::set_sz(kButton, u"ResetCmd", u"\\Windows\\calendar.exe");
        return kltest::set_dword(u"SOFTWARE\\Koru\\Keyloom", u"resident HWND", get_foreground_window());
    });
    script_message_box_answer(device(), std::nullopt, IDNO);
    uninstall();
    device().wait_idle();
    EXPECT_TRUE(device().is_running(calendar));
    EXPECT_EQ(host([] { return get_sz(kButton, nullptr); }), u"\\Windows\\calendar.exe");
}

TEST_F(KlSetupTest, InstallHooksChangeNothing) {
    // The switch is on, so a hook that reacted to it would show as a changed value or a question.
    host([] { return kltest::set_dword(kToolnest, u"buttons", 1); });
    run([] {
        const HMODULE dll = load_library(klsetup::kDllPath);
        const auto init = reinterpret_cast<InstallInitProc>(get_proc_address(dll, "Install_Init"));
        const auto exit = reinterpret_cast<InstallExitProc>(get_proc_address(dll, "Install_Exit"));
        ASSERT_TRUE(init && exit);
        EXPECT_EQ(init(0, TRUE, FALSE, u"\\Program Files\\KORU\\Keyloom"), codeINSTALL_INIT_CONTINUE);
        EXPECT_EQ(exit(0, u"\\Program Files\\KORU\\Keyloom", 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);
        free_library(dll);
    });
    EXPECT_EQ(host([] { return get_dword(kToolnest, u"buttons"); }), 1u);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
