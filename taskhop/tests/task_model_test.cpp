/*
 * Checks the task model against programs running on a test device: which windows it lists and in
 * what order, how class names match without case, what each row does, and that file icons are
 * released with every new list. The Tasks fixture starts Calendar, Notes and Contacts and keeps
 * their process ids in start order, which is the reverse of the list's front-to-back order.
 * with_model builds a fresh icon table and model, collects once, and hands both to the test's
 * body. Checks on processes and the foreground made after it returns run once the device is idle
 * again.
 */
#include "task_model.h"

#include <gtest/gtest.h>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace {

using taskhop::ShellIconTable;
using taskhop::TaskModel;

// Registers a window class that handles nothing itself.
void register_plain_class(const char16_t* name) {
    // Only the procedure and the name are set, so every message, the model's WM_CLOSE included,
    // goes to the default procedure.
    ce::WNDCLASS wc{};
    wc.lpfnWndProc = &ce::def_window_proc;
    wc.lpszClassName = name;
    ce::register_class(&wc);
}

class Tasks : public kltest::StandardDeviceTest {
protected:
    // Calendar, Notes and Contacts, started in that order.
    void start_three() {
        // Contacts starts last, so it ends in front and is listed first; pids_[2] is therefore
        // Contacts and pids_[0] Calendar.
        for (const char16_t* path : {u"\\Windows\\calendar.exe", u"\\Windows\\notes.exe", u"\\Windows\\addrbook.exe"})
            pids_.push_back(device().start(path));
        // Waiting here lets all three windows exist before any list is taken.
        device().wait_idle();
    }

    // Runs `body` in a process of its own with a model of the windows there now.
    void with_model(const std::function<void(TaskModel&, const ShellIconTable&)>& body) {
        run([&] {
            ShellIconTable icons;
            // False picks the non-smartphone class sets, where Today's class is listed but may not
            // be closed.
            TaskModel model(icons, false);
            // Until this call tasks() is empty and row_count() is 2; each body relies on one list
            // taken here.
            model.collect_tasks();
            body(model, icons);
        });
        device().wait_idle();
    }

    std::vector<ce::DWORD> pids_;
};

// Titles in the model's order, front to back, so whole lists compare at once.
std::vector<std::u16string> titles(const TaskModel& model) {
    std::vector<std::u16string> out;
    for (const auto& task : model.tasks()) out.push_back(task.title);
    return out;
}

TEST_F(Tasks, TopLevelVisibleTitledWindowsInFrontToBackOrder) {
    start_three();
    with_model([](TaskModel& model, const ShellIconTable&) {
        // Four tasks give row_count 4 + 2 = 6: Close active, the four tasks, then Close all.
        EXPECT_EQ(titles(model), (std::vector<std::u16string>{u"Contacts", u"Notes", u"Calendar", u"Desktop"}));
        EXPECT_EQ(model.row_count(), 6);
        const auto& tasks = model.tasks();
        EXPECT_EQ(tasks[0].executable_path, u"\\Windows\\addrbook.exe");
        EXPECT_EQ(tasks[2].executable_path, u"\\Windows\\calendar.exe");
        // collect_tasks never sets parent, and child windows are skipped before listing, so each
        // entry keeps 0.
        for (const auto& task : tasks) EXPECT_EQ(task.parent, 0u);
        // Today is listed but may not be closed: it draws no close icon.
        EXPECT_EQ(tasks[3].class_name, u"DesktopExplorerWindow");
        EXPECT_FALSE(tasks[3].closable);
        // Task rows are offset by one from tasks: row 1 is tasks[0] (Contacts) and row 4 is
        // tasks[3] (Today); rows 0 and 5 are never task rows.
        EXPECT_TRUE(model.has_close_icon(1));
        EXPECT_FALSE(model.has_close_icon(4));
        EXPECT_FALSE(model.has_close_icon(0));
        EXPECT_FALSE(model.has_close_icon(5));
    });
}

TEST_F(Tasks, TheShellIconTableMatchesClassesWithoutCase) {
    start_three();
    with_model([](TaskModel& model, const ShellIconTable& icons) {
        // The calendar registers its class as "calendar"; the table names it "Calendar".
        const auto& calendar = model.tasks()[2];
        ASSERT_EQ(calendar.class_name, u"calendar");
        // With no own icon passed, lookup returns the table's icon for the class, or 0 when it has
        // none.
        EXPECT_NE(icons.lookup(u"CALENDAR", 0), 0u);
        EXPECT_EQ(calendar.icon, icons.lookup(u"Calendar", 0));
        // A name that only begins with a table class is no match: case is ignored, length is not.
        EXPECT_EQ(icons.lookup(u"Calendars", 0), 0u);
    });
}

TEST(ClassSets, MatchClassNamesWithoutCase) {
    const taskhop::ClassSets pocket = taskhop::class_sets(false), phone = taskhop::class_sets(true);
    EXPECT_TRUE(pocket.hidden.contains(std::u16string_view(u"ms_sipbutton")));
    EXPECT_TRUE(pocket.hidden.contains(std::u16string_view(u"DIALOG")));
    // The pocket set marks Today unclosable; the phone set's unclosable list is empty, as the last
    // check shows.
    EXPECT_TRUE(pocket.unclosable.contains(std::u16string_view(u"desktopexplorerwindow")));
    EXPECT_TRUE(phone.hidden.contains(std::u16string_view(u"Static")));
    EXPECT_FALSE(pocket.hidden.contains(std::u16string_view(u"Dialogs")));
    EXPECT_FALSE(phone.unclosable.contains(std::u16string_view(u"desktopexplorerwindow")));
}

TEST_F(Tasks, CloseActiveClosesTheFirstAndBringsTheNext) {
    start_three();
    with_model([](TaskModel& model, const ShellIconTable&) { model.run_action(0); });
    // Close active closed tasks[0], Contacts; since active_ was 0, activate_task(1) then brought
    // Notes.
    EXPECT_FALSE(device().is_running(pids_[2]));
    EXPECT_TRUE(device().is_running(pids_[1]));
    ce::HostScope scope(device());
    EXPECT_EQ(ce::get_foreground_window(), ce::find_window(nullptr, u"Notes"));
}

TEST_F(Tasks, CloseActiveLeavesTheProgramsBehindAWindowItDoesNotList) {
    start_three();
    // The control panel's page, a dialog the list leaves out, is in front of Contacts.
    const ce::DWORD panel = device().start(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,4,0");
    device().wait_idle();
    with_model([](TaskModel& model, const ShellIconTable&) {
        ASSERT_EQ(model.tasks()[0].title, u"Contacts");
        model.run_action(0);
    });
    for (ce::DWORD pid : pids_) EXPECT_TRUE(device().is_running(pid));
    EXPECT_TRUE(device().is_running(panel));
}

TEST_F(Tasks, CloseActiveClosesAProgramKeptOnTop) {
    start_three();
    // A program whose window stays on top of the others is the one in front.
    spawn([] {
        register_plain_class(u"Pinned");
        // WS_EX_TOPMOST keeps Pinned before Contacts, so it is the first enabled, activatable
        // window of another process: the one the model takes as in front.
        ce::create_window_ex(ce::WS_EX_TOPMOST, u"Pinned", u"Pinned", ce::WS_POPUP | ce::WS_VISIBLE, 0, 26, 240, 268, 0,
                             0, 0, nullptr);
        ce::MSG msg;
        while (ce::find_window(u"Pinned", nullptr) && ce::get_message(&msg, 0, 0, 0)) ce::dispatch_message(&msg);
    });
    device().wait_idle();
    with_model([](TaskModel& model, const ShellIconTable&) {
        ASSERT_EQ(model.tasks()[0].title, u"Pinned");
        model.run_action(0);
    });
    ce::HostScope scope(device());
    EXPECT_EQ(ce::find_window(u"Pinned", nullptr), 0u);
    EXPECT_TRUE(device().is_running(pids_[2]));
}

TEST_F(Tasks, CloseActiveClosesTheProgramWhoseMessageBoxIsInFront) {
    start_three();
    // A program asks in a message box, which disables its window until answered.
    spawn([] {
        register_plain_class(u"Asking");
        const ce::HWND window = ce::create_window_ex(0, u"Asking", u"Asking", ce::WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0,
                                                     nullptr);
        // The box blocks here until answered; it is in front, so collect_tasks follows its
        // GW_OWNER link to Asking, the listed window it disabled.
        ce::message_box(window, u"Keep it?", u"Asking", ce::MB_YESNO);
    });
    device().wait_idle();
    with_model([](TaskModel& model, const ShellIconTable&) {
        ASSERT_EQ(model.tasks()[0].title, u"Asking");
        model.run_action(0);
    });
    for (ce::DWORD pid : pids_) EXPECT_TRUE(device().is_running(pid));
    ce::HostScope scope(device());
    EXPECT_EQ(ce::find_window(u"Asking", nullptr), 0u);
}

TEST_F(Tasks, CloseAllLeavesTodayAndShowsIt) {
    start_three();
    // The last row is row_count() - 1 = 6: every closable task closes, Today stays and is shown.
    with_model([](TaskModel& model, const ShellIconTable&) { model.run_action(model.row_count() - 1); });
    for (ce::DWORD pid : pids_) EXPECT_FALSE(device().is_running(pid));
    ce::HostScope scope(device());
    EXPECT_EQ(ce::get_foreground_window(), ce::find_window(u"DesktopExplorerWindow", u"Desktop"));
}

TEST_F(Tasks, ARowBringsItsTaskAndACloseBringsTheOneAfter) {
    start_three();
    with_model([](TaskModel& model, const ShellIconTable&) {
        // Row 3 is activate_task(2), Calendar.
        model.run_action(3);
        EXPECT_EQ(ce::get_foreground_window(), ce::find_window(nullptr, u"Calendar"));
        // close_row(2) closes tasks[1] (Notes), then activate_task(2) brings Calendar, the task
        // listed after it.
        model.close_row(2);  // Notes
    });
    EXPECT_FALSE(device().is_running(pids_[1]));
    ce::HostScope scope(device());
    EXPECT_EQ(ce::get_foreground_window(), ce::find_window(nullptr, u"Calendar"));
}

TEST_F(Tasks, WhatCannotBeClosedIsNot) {
    start_three();
    with_model([&](TaskModel& model, const ShellIconTable&) {
        // Four tasks make 0..3 the valid indices, so -1 and 4 are refused; index 3 is Today, which
        // is unclosable.
        EXPECT_FALSE(model.close_task(-1));
        EXPECT_FALSE(model.close_task(4));
        EXPECT_FALSE(model.close_task(3));  // Today
        // Rows 0 and 5 are not task rows, so close_row does nothing for either.
        model.close_row(0);
        model.close_row(5);
        EXPECT_FALSE(model.activate_task(4));
        // A task whose process is gone cannot be opened: no close is reported.
        ce::HANDLE calendar = ce::open_process(0x1F0FFF, ce::FALSE, pids_[0]);
        ce::terminate_process(calendar, 0);
        ce::close_handle(calendar);
        ce::sleep(10);
        EXPECT_FALSE(model.close_task(2));
    });
    // Only Calendar was ended; the refused closes left Notes and Contacts running.
    EXPECT_TRUE(device().is_running(pids_[1]));
    EXPECT_TRUE(device().is_running(pids_[2]));
}

TEST_F(Tasks, ALostProcessGetsNoIconOfAnotherProgram) {
    start_three();
    run([&] {
        ShellIconTable icons;
        TaskModel model(icons, false);
        // Its window is still listed while the process is ending.
        ce::HANDLE notes = ce::open_process(0x1F0FFF, ce::FALSE, pids_[1]);
        ce::terminate_process(notes, 0);
        ce::close_handle(notes);
        model.collect_tasks();
        int found = 0;
        for (const auto& task : model.tasks()) {
            if (task.title != u"Notes") continue;
            ++found;
            EXPECT_EQ(task.executable_path, u"");
            EXPECT_EQ(task.icon, 0u);
        }
        EXPECT_EQ(found, 1);
    });
}

TEST_F(Tasks, FileIconsGoWithTheListThatHeldThem) {
    start_three();
    std::vector<ce::DWORD> live;
    // Each collect_tasks destroys the previous list's file icons before taking the new ones, so
    // the live count should stay the same over all ten rounds.
    const ce::DWORD pid = spawn([&] {
        ShellIconTable icons;
        TaskModel model(icons, false);
        for (int i = 0; i < 10; ++i) {
            model.collect_tasks();
            live.push_back(ce::live_icon_count(*ce::Device::current(), ce::get_current_process_id()));
        }
    });
    // Waiting for the process to end makes all ten counts present before they are read.
    device().wait_process(pid);
    ASSERT_EQ(live.size(), 10u);
    for (ce::DWORD count : live) EXPECT_EQ(count, live[0]);
}

TEST(ShellIcons, RowsByPlatformAndVersion) {
    struct Case {
        bool smartphone;
        ce::DWORD major;
        std::size_t rows;
        const char16_t* first_module;
    };
    // Each case names a platform and major version with the row count and first module expected; a
    // count of 0 means the table has no rows there.
    for (const Case& c : {Case{false, 1, 0, nullptr}, Case{false, 4, 3, u"\\windows\\outres.dll"},
                          Case{false, 6, 3, u"\\windows\\outres.dll"}, Case{true, 4, 6, u"\\windows\\tapres.dll"},
                          Case{true, 5, 7, u"\\windows\\shellres.dll"}, Case{true, 6, 0, nullptr}}) {
        const auto rows = taskhop::shell_icon_rows(c.smartphone, c.major);
        ASSERT_EQ(rows.size(), c.rows) << c.smartphone << " " << c.major;
        if (c.first_module) {
            EXPECT_EQ(std::u16string(rows[0].module), c.first_module);
        }
    }
    const auto pocket = taskhop::shell_icon_rows(false, 5);
    EXPECT_EQ(pocket[0].id, 10002);
    EXPECT_EQ(std::u16string(pocket[0].class_name), u"Calendar");
}

TEST_F(Tasks, TheTablesIconStandsForItsClass) {
    // A window of class "Calendar" shows outres.dll's 10002, not its program's icon.
    install(u"\\Windows\\plain.exe", [](std::u16string_view) {
        // Registering the table's class name makes lookup prefer the table's icon over the file's.
        register_plain_class(u"Calendar");
        ce::create_window_ex(0, u"Calendar", u"Plain", ce::WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        ce::MSG msg;
        while (ce::get_message(&msg, 0, 0, 0) > 0) ce::dispatch_message(&msg);
        return 0;
    });
    device().start(u"\\Windows\\plain.exe");
    device().wait_idle();
    with_model([](TaskModel& model, const ShellIconTable& icons) {
        ASSERT_FALSE(model.tasks().empty());
        EXPECT_EQ(model.tasks()[0].title, u"Plain");
        EXPECT_NE(icons.lookup(u"Calendar", 0), 0u);
        EXPECT_EQ(model.tasks()[0].icon, icons.lookup(u"Calendar", 0));
        // The table's icon won, so the file's own icon was destroyed at once and the entry does
        // not own its icon.
        EXPECT_FALSE(model.tasks()[0].owns_icon);
        // Programs of other classes show their file's icon.
        EXPECT_TRUE(model.tasks()[1].owns_icon);
    });
}

}  // namespace
