#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "engine/resident_switch.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;

constexpr char16_t kPlatformEntry[] = u"ControlPanel\\Buttons";
constexpr char16_t kSuiteEntry[] = u"ControlPanel\\KRButtons";
constexpr char16_t kButton[] = u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1";

class ResidentSwitchTest : public kltest::DeviceTest {
protected:
    ResidentSwitchTest() {
        install(u"\\Program Files\\Tools\\buttons.exe", [](std::u16string_view) { return 0; });
    }
    // The suite's button command in place, the platform's kept as "ResetCmd".
    static void taken_buttons() {
        set_sz(kButton, nullptr, u"\"\\Program Files\\Tools\\buttons.exe\" C1");
        set_sz(kButton, u"ResetCmd", u"\\Windows\\calendar.exe");
    }
    static std::optional<DWORD> group(const char16_t* entry) { return get_dword(entry, u"Group"); }
};

// The tool-set page's column: keys opened, never created; the applet shown before the
// program starts.
TEST_F(ResidentSwitchTest, OnStartsTheProgramAndSwapsTheEntries) {
    int closes = 0;
    const ResidentSwitchColumn column{u"Tools", false, [&] { ++closes; }, true};
    run([&] {
        SwitchResident(true, column);  // no install folder, no entries
        EXPECT_FALSE(key_exists(kSuiteEntry));
        EXPECT_FALSE(key_exists(kPlatformEntry));

        set_sz(u"SOFTWARE\\Apps\\Tools", u"InstallDir", u"\\Program Files\\Tools");
        set_dword(kPlatformEntry, u"Group", 0);
        set_dword(kSuiteEntry, u"Group", 3);
        SwitchResident(true, column);
        EXPECT_EQ(group(kSuiteEntry), 0u);
        EXPECT_EQ(group(kPlatformEntry), 3u);
    });
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(trace_events("start \\Program Files\\Tools\\buttons.exe").size(), 1u);

    // The configuration program's column creates what is missing.
    run([] {
        ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, u"ControlPanel");
        SwitchResident(true, {u"Tools", true, nullptr, false});
        EXPECT_EQ(group(kSuiteEntry), 0u);
        EXPECT_EQ(group(kPlatformEntry), 3u);
    });
}

// Off with no resident copy running: nobody else would put the platform's commands
// back, so the switch does.
TEST_F(ResidentSwitchTest, OffWithoutARunningCopyRestoresTheButtons) {
    int closes = 0;
    run([&] {
        taken_buttons();
        set_dword(kPlatformEntry, u"Group", 3);
        set_dword(kSuiteEntry, u"Group", 0);
        const std::u16string link = ce::sh_get_special_folder_path(ce::CSIDL_STARTUP) + u"\\buttons.exe.lnk";
        ce::sh_create_shortcut(link, u"\\Program Files\\Tools\\buttons.exe");
        set_dword(kRoot, u"resident HWND", 0x7777);  // a window long gone

        SwitchResident(false, {u"Tools", false, [&] { ++closes; }, true});
        EXPECT_EQ(ce::get_file_attributes(link), ce::INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(get_sz(kButton, nullptr), u"\\Windows\\calendar.exe");
        EXPECT_EQ(group(kPlatformEntry), 0u);
        EXPECT_EQ(group(kSuiteEntry), 3u);
    });
    EXPECT_EQ(closes, 1);
}

// A running copy puts its commands back itself when it closes: the switch leaves
// them to it. A value that names another program's window is no running copy.
TEST_F(ResidentSwitchTest, OffLeavesTheButtonsToARunningCopy) {
    static constexpr char16_t kStop[] = u"resident test stop";
    install(u"\\Program Files\\Resident\\buttons.exe", [&](std::u16string_view) {
        const ce::HANDLE mutex = ce::create_mutex(ce::TRUE, kResidentMutexName);
        const ce::HANDLE stop = ce::create_event(ce::TRUE, ce::FALSE, kStop);
        set_dword(kRoot, u"resident HWND", ce::create_window_ex(0, u"STATIC", u"", 0, 0, 0, 1, 1, 0, 0, 0, nullptr));
        ce::wait_for_single_object(stop, ce::INFINITE);
        ce::close_handle(stop);
        ce::close_handle(mutex);
        return 0;
    });
    const DWORD resident = device().start(u"\\Program Files\\Resident\\buttons.exe");
    device().wait_idle();
    run([] {
        taken_buttons();
        EXPECT_NE(RunningResidentWindow(), 0u);
        SwitchResident(false, {u"Tools", false, nullptr, true});
        EXPECT_EQ(get_sz(kButton, nullptr), u"\"\\Program Files\\Tools\\buttons.exe\" C1");

        const ce::HWND other = ce::create_window_ex(0, u"STATIC", u"", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        set_dword(kRoot, u"resident HWND", other);
        EXPECT_FALSE(ResidentRunning());
        const ce::HANDLE stop = ce::create_event(ce::TRUE, ce::FALSE, kStop);
        ce::set_event(stop);
        ce::close_handle(stop);
    });
    device().wait_process(resident);
}

// The check only opens the resident's mutex: when none exists it makes no kernel object,
// so a resident copy starting at that moment never finds a mutex of the check's making.
TEST_F(ResidentSwitchTest, TheRunningCheckNeverMakesTheMutex) {
    run([] {
        // Handle values are handed out in turn: the gap between two probes counts
        // what the check took in between.
        auto handles_taken = [] {
            const ce::HANDLE before = ce::create_event(ce::TRUE, ce::FALSE, nullptr);
            ce::close_handle(before);
            EXPECT_EQ(RunningResidentWindow(), 0u);
            const ce::HANDLE after = ce::create_event(ce::TRUE, ce::FALSE, nullptr);
            ce::close_handle(after);
            return after - before;
        };
        set_dword(kRoot, u"resident HWND", 0);
        const auto before_the_mutex = handles_taken();
        set_dword(kRoot, u"resident HWND", ce::create_window_ex(0, u"STATIC", u"", 0, 0, 0, 1, 1, 0, 0, 0, nullptr));
        EXPECT_EQ(handles_taken(), before_the_mutex);
    });
}

TEST_F(ResidentSwitchTest, SoftResetIsAskedOfThePlatform) {
    run([] { SoftReset(); });
    EXPECT_EQ(trace_events("soft-reset").size(), 1u);
}

}  // namespace

}  // namespace engine
