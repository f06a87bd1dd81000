/*
 * These tests cover the DLL's notification path between processes. A process registers an event, a
 * window message or a proc for a (module, event) pair through the Client's SetCallback calls.
 * NotifyOtherModule then makes each process that loaded the DLL fire only what it registered for
 * that pair. Processes coordinate through named events, and each test notifies one last marker
 * pair whose event shows that earlier notifications were handled, because the tests rely on them
 * being handled in the order sent.
 */
#include "notification.h"

#include <gtest/gtest.h>

#include <vector>

#include "padkit/padkit_client.h"
#include "padkit_fixture.h"

namespace {

using ce::FALSE;
using ce::TRUE;
using padkit::Client;
using padkit_test::is_set;
using padkit_test::PadkitTest;
using padkit_test::pump;
using padkit_test::Received;

TEST_F(PadkitTest, NotificationFromAnotherProcessSetsOnlyTheRegisteredPairsEvent) {
    const ce::DWORD receiver = spawn([] {
        const Client client;
        ASSERT_TRUE(client.loaded());
        const ce::HANDLE reload = ce::create_event(TRUE, FALSE, nullptr);
        const ce::HANDLE close = ce::create_event(TRUE, FALSE, nullptr);
        const ce::HANDLE minimize_close = ce::create_event(TRUE, FALSE, nullptr);
        client.SetCallbackEvent(0, 0, reload);
        client.SetCallbackEvent(0, 2, close);
        client.SetCallbackEvent(5, 2, minimize_close);
        // "registered" is set only after all three registrations, so the sender's notifications
        // cannot arrive while there is nothing yet to fire.
        ce::set_event(ce::create_event(TRUE, FALSE, u"registered"));
        EXPECT_TRUE(pump(reload, ce::INFINITE));
        // (1, 0) was sent first: handled by now, and it is nobody's here.
        EXPECT_FALSE(is_set(close));
        EXPECT_FALSE(is_set(minimize_close));
    });
    run([] {
        // The wait is INFINITE because a finite wait could see the virtual clock jump past its
        // deadline before the receiver runs.
        ce::wait_for_single_object(ce::create_event(TRUE, FALSE, u"registered"), ce::INFINITE);
        const Client client;
        // The call must report success even though no process registered (1, 0).
        EXPECT_TRUE(client.NotifyOtherModule(1, 0));
        EXPECT_TRUE(client.NotifyOtherModule(0, 0));
    });
    EXPECT_EQ(device().wait_process(receiver), 0u);
}

TEST_F(PadkitTest, SendersOwnProcessGetsBothItsEventAndItsMessages) {
    run([] {
        const Client client;
        const ce::HWND target = padkit_test::make_target_window();
        const ce::HANDLE reload = ce::create_event(TRUE, FALSE, nullptr);
        const ce::HANDLE done = ce::create_event(TRUE, FALSE, nullptr);
        client.SetCallbackEvent(0, 0, reload);
        // (0, 0) has a message as well as its event, and both must fire in the sending process,
        // with the wparam and lparam given here.
        client.SetCallbackMessage(0, 0, target, ce::WM_USER + 1, 7, 9);
        client.SetCallbackMessage(0, 2, target, ce::WM_CLOSE, 0, 0);
        // The unary + turns the captureless lambda into a function pointer. Although (1, 0) is
        // notified below, this proc must never run in the sending process.
        client.SetCallbackProc(1, 0, reinterpret_cast<ce::Proc>(+[] { FAIL() << "never called"; }));
        client.SetCallbackEvent(5, 0, done);
        client.NotifyOtherModule(1, 0);
        client.NotifyOtherModule(0, 0);
        client.NotifyOtherModule(0, 2);
        client.NotifyOtherModule(5, 0);
        std::vector<Received> got;
        // The log keeps only messages posted to target: WM_USER + 1 from (0, 0), then WM_CLOSE
        // from (0, 2), in the order they were sent.
        ASSERT_TRUE(pump(done, 5000, target, &got));
        EXPECT_TRUE(is_set(reload));
        EXPECT_EQ(got, (std::vector<Received>{{target, ce::WM_USER + 1, 7, 9}, {target, ce::WM_CLOSE, 0, 0}}));
    });
}

TEST_F(PadkitTest, ReregisteringReplacesAndWindowZeroClearsTheTarget) {
    run([] {
        const Client client;
        const ce::HWND first = padkit_test::make_target_window(u"First");
        const ce::HWND second = padkit_test::make_target_window(u"Second");
        const ce::HANDLE done = ce::create_event(TRUE, FALSE, nullptr);
        client.SetCallbackEvent(5, 0, done);
        client.SetCallbackMessage(0, 0, first, ce::WM_USER + 1, 0, 0);
        // Registering (0, 0) a second time replaces the first target, so only second should get
        // WM_USER + 2.
        client.SetCallbackMessage(0, 0, second, ce::WM_USER + 2, 0, 0);
        client.SetCallbackMessage(0, 2, first, ce::WM_CLOSE, 0, 0);
        // Window 0 clears the (0, 2) target, so neither window gets WM_CLOSE.
        client.SetCallbackMessage(0, 2, 0, ce::WM_CLOSE, 0, 0);
        client.NotifyOtherModule(0, 0);
        client.NotifyOtherModule(0, 2);
        client.NotifyOtherModule(5, 0);
        std::vector<Received> got;
        // Watched window 0 logs messages for every window of the thread, and the next line keeps
        // only those addressed to the two test windows.
        ASSERT_TRUE(pump(done, 5000, 0, &got));
        std::erase_if(got, [&](const Received& r) { return r.hwnd != first && r.hwnd != second; });
        EXPECT_EQ(got, (std::vector<Received>{{second, ce::WM_USER + 2, 0, 0}}));
    });
}

// Numbers outside the 6 x 3 table must neither reach a neighbouring slot nor touch
// memory past the table, whether they come through the exports or from a foreign post.
TEST_F(PadkitTest, NumbersOutsideTheTablesAreIgnored) {
    // Each case registers a probe pair and then notifies a pair outside the tables, either through
    // the export or by a raw post.
    struct Case {
        const char* what;
        ce::DWORD register_module, register_event;  // registered with the probe event
        bool by_post;                               // else through NotifyOtherModule
        ce::WPARAM module;
        ce::LPARAM event;
    };
    // Each probe pair is where a wrapped number could land. Folded as module * 3 + event, (0, 3)
    // gives 3, the slot of (1, 0), and module 2^32 cut to 32 bits is 0.
    const Case cases[] = {
        {"event 3 of module 0 is not module 1's event 0", 1, 0, false, 0, 3},
        {"module 6", 0, 0, false, 6, 0},
        {"event 0xFFFFFFFF of module 1 is not module 0's event 2", 0, 2, false, 1, ce::LPARAM(0xFFFFFFFFu)},
        {"posted event 3", 1, 0, true, 0, 3},
        {"posted module 6", 0, 0, true, 6, 0},
        {"posted module 2^32 is not module 0", 0, 0, true, ce::WPARAM(1) << 32, 0},
        {"posted negative event", 0, 2, true, 0, -1},
        {"registered under event 3", 0, 3, false, 1, 0},
        {"registered under module 6", 6, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run([&c] {
            const Client client;
            const ce::HANDLE probe = ce::create_event(TRUE, FALSE, nullptr);
            const ce::HANDLE done = ce::create_event(TRUE, FALSE, nullptr);
            client.SetCallbackEvent(c.register_module, c.register_event, probe);
            client.SetCallbackEvent(4, 1, done);
            // This is the export's expected answer. For example, (1, 0) is inside and gives true,
            // while (0, 3) and (6, 0) give false.
            const bool in_tables = c.module < 6 && c.event >= 0 && c.event < 3;
            if (c.by_post)
                ce::post_message(padkit::NotificationWindow(), padkit::WM_MODULE_NOTIFY, c.module, c.event);
            else
                EXPECT_EQ(client.NotifyOtherModule(ce::DWORD(c.module), ce::DWORD(c.event)) != 0, in_tables);
            // (4, 1) is sent after the probe's notification, so once done is set, a wrongly fired
            // probe would already show.
            client.NotifyOtherModule(4, 1);
            ASSERT_TRUE(pump(done, 5000));
            EXPECT_FALSE(is_set(probe));
        });
    }
}

TEST_F(PadkitTest, ClassNameMatchesWithoutRegardToCase) {
    std::vector<Received> got;
    const ce::DWORD receiver = spawn([&got] {
        // A process that never loaded the DLL, with a window of the class in other letters.
        const ce::HWND window = padkit_test::make_target_window(u"94ff3d10-dcfc-4B92-9470-94f4c4df6836");
        const ce::HANDLE sent = ce::create_event(TRUE, FALSE, u"sent");
        ce::set_event(ce::create_event(TRUE, FALSE, u"made"));
        pump(sent, ce::INFINITE, window, &got);
    });
    run([] {
        ce::wait_for_single_object(ce::create_event(TRUE, FALSE, u"made"), ce::INFINITE);
        // Module 3, event 0 must arrive as a raw WM_MODULE_NOTIFY with wparam 3 and lparam 0.
        Client().NotifyOtherModule(3, 0);
        // "sent" is set only after the notification, and pump also dispatches and logs what was
        // queued before its event was set.
        ce::set_event(ce::create_event(TRUE, FALSE, u"sent"));
    });
    device().wait_process(receiver);
    // The expected hwnd is taken from the log because the window belongs to the other process.
    // When the log is empty, 0 is used so the comparison fails instead of indexing an empty
    // vector.
    EXPECT_EQ(got, (std::vector<Received>{{got.empty() ? 0 : got[0].hwnd, padkit::WM_MODULE_NOTIFY, 3, 0}}));
}

TEST_F(PadkitTest, NotificationWindowIsHiddenDisabledTopLevelAndGoesWithTheDll) {
    ce::HWND window = 0;
    run([&window] {
        {
            const Client client;
            window = padkit::NotificationWindow();
            ASSERT_NE(window, 0u);
            EXPECT_EQ(ce::get_class_name(window), padkit::kNotificationClass);
            EXPECT_FALSE(ce::is_window_visible(window));
            EXPECT_FALSE(ce::is_window_enabled(window));
            EXPECT_EQ(ce::get_parent(window), 0u);
            EXPECT_EQ(ce::get_window_text(window), u"");
            EXPECT_EQ(ce::find_window(std::u16string(padkit::kNotificationClass).c_str(), nullptr), window);
            // The named "stale" event is looked up again by name at the end, to show that
            // unloading dropped this registration.
            client.SetCallbackEvent(0, 0, ce::create_event(TRUE, FALSE, u"stale"));
        }
        // Once client is gone, the window must be destroyed and NotificationWindow must return 0.
        EXPECT_FALSE(ce::is_window(window));
        EXPECT_EQ(padkit::NotificationWindow(), 0u);

        // Loaded again: a new window, and the earlier registration is gone.
        const Client again;
        EXPECT_TRUE(ce::is_window(padkit::NotificationWindow()));
        const ce::HANDLE done = ce::create_event(TRUE, FALSE, nullptr);
        again.SetCallbackEvent(0, 1, done);
        // (0, 0) was registered only in the earlier load. (0, 1) follows it as the marker.
        again.NotifyOtherModule(0, 0);
        again.NotifyOtherModule(0, 1);
        ASSERT_TRUE(pump(done, 5000));
        EXPECT_FALSE(is_set(ce::create_event(TRUE, FALSE, u"stale")));
    });

    // A program that imports the DLL has its window before its entry runs, and the
    // detach at its end takes it away.
    ce::ProgramImage importer;
    importer.imports = {std::u16string(padkit::kPadkitPath)};
    // The exit code is the window handle, so the nonzero exit checked below proves the window
    // existed before the entry ran.
    importer.entry = [](ce::Instance, std::u16string_view, int) { return int(padkit::NotificationWindow()); };
    device().install_program(u"\\Windows\\importer.exe", std::move(importer));
    const ce::DWORD pid = device().start(u"\\Windows\\importer.exe");
    ASSERT_NE(pid, 0u);
    EXPECT_NE(device().wait_process(pid), 0u);
    // After the importer has ended, no window of the class may remain.
    run([] { EXPECT_EQ(ce::find_window(std::u16string(padkit::kNotificationClass).c_str(), nullptr), 0u); });
}

}  // namespace
