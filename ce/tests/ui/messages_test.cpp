// Messages: queues and filters, sent messages within and across processes,
// WM_COPYDATA, broadcasts, timers and waits.
#include <gtest/gtest.h>

#include <cstring>

#include "ce/registry.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Fixture for tests that need a second process owning a window.
class Messages : public UiTest {
protected:
    // Process A makes a window, publishes its handle in the registry as a DWORD and
    // runs its message loop.
    DWORD start_server(Recorder& rec);
};

// Keeps only the message numbers, so a whole sequence can be compared in one EXPECT_EQ.
std::vector<UINT> messages_of(const std::vector<MSG>& msgs) {
    std::vector<UINT> out;
    for (const MSG& m : msgs) out.push_back(m.message);
    return out;
}

TEST_F(Messages, PostedMessagesComeInOrderThroughFiltersAndQuitComesAfterThem) {
    run([] {
        HWND a = make_window(nullptr, 0);
        HWND b = make_window(nullptr, 0);
        HWND b_child = make_window(nullptr, WS_CHILD, b);
        // Queue order: a, b_child, a (WM_APP), the quit, then b.
        post_message(a, WM_USER + 1, 1, 0);
        post_message(b_child, WM_USER + 2, 2, 0);
        post_message(a, WM_APP, 3, 0);
        post_quit_message(5);
        post_message(b, WM_USER + 3, 4, 0);
        MSG m;
        // A window filter takes its children's messages too; a range filter skips others.
        ASSERT_TRUE(peek_message(&m, b, 0, 0, PM_NOREMOVE));
        // The b filter matched b_child's message ahead of a's earlier one, and PM_NOREMOVE left it
        // in the queue.
        EXPECT_EQ(m.message, WM_USER + 2u);
        // The range filter passes over both WM_USER messages and removes the WM_APP one.
        ASSERT_TRUE(peek_message(&m, 0, WM_APP, WM_APP + 10, PM_REMOVE));
        EXPECT_EQ(m.wParam, 3u);
        std::vector<MSG> got;
        while (get_message(&m, 0, 0, 0)) got.push_back(m);
        // get_message returns false on WM_QUIT. The quit kept its place in posting order, after
        // the two earlier messages still queued.
        EXPECT_EQ(messages_of(got), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
        EXPECT_EQ(m.message, WM_QUIT);
        EXPECT_EQ(m.wParam, 5u);
        // What was posted after the quit is still there.
        ASSERT_TRUE(peek_message(&m, 0, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, WM_USER + 3u);
        EXPECT_FALSE(peek_message(&m, 0, 0, 0, PM_REMOVE));
        // An unknown handle makes get_message return -1 and post_message fail.
        EXPECT_EQ(get_message(&m, 0xDEAD0, 0, 0), -1);
        EXPECT_FALSE(post_message(0xDEAD0, WM_USER, 0, 0));
    });
}

TEST_F(Messages, TranslateQueuesTheCharacterRightAfterItsKey) {
    struct Case {
        UINT msg;
        WPARAM vk;
        UINT expected;  // 0: no character message
        WPARAM ch;
    };
    run([] {
        HWND h = make_window(nullptr, 0);
        // Letters give their lower-case character, Enter gives a carriage return and a system key
        // gives WM_SYSCHAR. A non-character key or a key-up gives nothing.
        for (const Case& c : {Case{WM_KEYDOWN, 'A', WM_CHAR, 'a'}, Case{WM_KEYDOWN, '7', WM_CHAR, '7'},
                              Case{WM_KEYDOWN, 0x0D, WM_CHAR, '\r'}, Case{WM_SYSKEYDOWN, 'X', WM_SYSCHAR, 'x'},
                              Case{WM_KEYDOWN, 0x25 /* left */, 0, 0}, Case{WM_KEYUP, 'A', 0, 0}}) {
            // WM_USER is queued first to show where the character lands.
            post_message(h, WM_USER, 0, 0);
            MSG key{h, c.msg, c.vk, 1, 0, {}};
            // translate_message returns TRUE only when it queued a character.
            EXPECT_EQ(translate_message(&key), c.expected ? TRUE : FALSE) << c.vk;
            MSG m;
            // The character comes out before the WM_USER already waiting, so it is placed at the
            // front of the queue.
            ASSERT_TRUE(peek_message(&m, 0, 0, 0, PM_REMOVE));
            if (c.expected) {
                EXPECT_EQ(m.message, c.expected);
                EXPECT_EQ(m.wParam, c.ch);
                ASSERT_TRUE(peek_message(&m, 0, 0, 0, PM_REMOVE));
            }
            EXPECT_EQ(m.message, WM_USER);
        }
    });
}

TEST_F(Messages, SameThreadSendIsADirectCall) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return LRESULT(w + 1);
        return std::nullopt;
    };
    run([&] {
        HWND h = make_window(&rec, 0);
        // The handler runs on this thread's stack, and send_message returns its result directly:
        // 41 + 1.
        EXPECT_EQ(send_message(h, WM_USER, 41, 0), 42);
        // in_send_message is false because the message came from this same thread.
        EXPECT_FALSE(in_send_message());
        MSG m;
        EXPECT_FALSE(peek_message(&m, 0, 0, 0, PM_NOREMOVE));  // nothing was queued
    });
}

// The handle travels through the registry as a 4-byte REG_DWORD. The Server value is written
// before ServerReady is set, so a reader that waited on the event finds it. rec is captured by
// reference and used from the other process until that process ends, so every caller waits for the
// process while rec is still alive.
DWORD Messages::start_server(Recorder& rec) {
    return spawn([&rec] {
        HWND h = make_window(&rec, 0);
        HKEY key;
        reg_create_key_ex(HKEY_CURRENT_USER, u"Software\\UiTest", 0, &key);
        DWORD value = h;
        reg_set_value_ex(key, u"Server", REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        reg_close_key(key);
        set_event(create_event(TRUE, FALSE, u"ServerReady"));
        // Runs the message loop until the handler posts a quit.
        pump();
    });
}

HWND server_window() {
    // Waiting on the event first ensures the Server value has been written.
    wait_for_single_object(create_event(TRUE, FALSE, u"ServerReady"), INFINITE);
    HKEY key;
    DWORD value = 0, size = 4;
    reg_open_key_ex(HKEY_CURRENT_USER, u"Software\\UiTest", 0, &key);
    reg_query_value_ex(key, u"Server", nullptr, reinterpret_cast<BYTE*>(&value), &size);
    reg_close_key(key);
    // The DWORD read back is the server's window handle.
    return value;
}

TEST_F(Messages, CrossProcessSendRunsOnTheOwnersThreadWhileTheSenderWaits) {
    Recorder rec;
    DWORD handler_thread = 0;
    rec.handler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            handler_thread = get_current_thread_id();
            EXPECT_TRUE(in_send_message());
            // On the device clock this 50 ms elapses while the sender is blocked, so the sender's
            // tick count moves by at least 50.
            ce::sleep(50);  // the sender stays blocked meanwhile
            return LRESULT(w * 2);
        }
        // Posting the quit on WM_DESTROY ends the server's pump, and with it the process.
        if (m == WM_DESTROY && h) post_quit_message(0);
        return std::nullopt;
    };
    DWORD server = start_server(rec);
    DWORD owner_thread = 0;
    run([&] {
        HWND h = server_window();
        // Gets the thread that owns h, which is later compared with the thread the handler ran on.
        owner_thread = get_window_thread_process_id(h, nullptr);
        DWORD before = get_tick_count();
        // The handler doubles 21.
        EXPECT_EQ(send_message(h, WM_USER, 21, 0), 42);
        EXPECT_GE(get_tick_count() - before, 50u);
        // The message is sent rather than posted, so the window is closed by the time send_message
        // returns.
        send_message(h, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(handler_thread, owner_thread);
    EXPECT_NE(handler_thread, 0u);
    // Waiting for the server keeps rec alive until the other process stops using it.
    device().wait_process(server);
}

TEST_F(Messages, MutualSendsDoNotDeadlock) {
    // A, inside B's send, sends back to B; B handles it while it waits.
    Recorder server_rec, client_rec;
    HWND client = 0;
    server_rec.handler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        // wParam carries the client's handle. The server sends back to the client while its own
        // caller is still blocked, then adds one to the reply.
        if (m == WM_USER) return send_message(HWND(w), WM_USER + 1, 0, 0) + 1;
        if (m == WM_DESTROY && h) post_quit_message(0);
        return std::nullopt;
    };
    client_rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 1) return 10;
        return std::nullopt;
    };
    DWORD server = start_server(server_rec);
    run([&] {
        HWND h = server_window();
        client = make_window(&client_rec, 0);
        // The client, blocked in this send, still handles the incoming WM_USER + 1 and replies 10,
        // so the result is 11.
        EXPECT_EQ(send_message(h, WM_USER, client, 0), 11);
        EXPECT_EQ(client_rec.count(WM_USER + 1), 1);
        post_message(h, WM_CLOSE, 0, 0);
    });
    device().wait_process(server);
}

TEST_F(Messages, SendTimeoutAndDeadReceiversDoNotHangTheSender) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            // Sleeps far beyond the 100 ms timeout used below.
            ce::sleep(1000);
            return 1;
        }
        if (m == WM_USER + 1) exit_thread(0);  // the receiver dies inside the handler
        return std::nullopt;
    };
    DWORD server = start_server(rec);
    run([&] {
        HWND h = server_window();
        HANDLE process = open_process(0, FALSE, server);
        DWORD result = 7;
        // On timeout the call returns 0, sets ERROR_TIMEOUT and leaves result untouched at 7.
        EXPECT_EQ(send_message_timeout(h, WM_USER, 0, 0, SMTO_NORMAL, 100, &result), 0);
        EXPECT_EQ(get_last_error(), ERROR_TIMEOUT);
        EXPECT_EQ(result, 7u);
        // The receiver thread exits inside the handler, and the sender gets 0 instead of waiting
        // forever.
        EXPECT_EQ(send_message(h, WM_USER + 1, 0, 0), 0);
        wait_for_single_object(process, INFINITE);
        EXPECT_FALSE(is_window(h));
        // Once the process has ended, its window is gone and a send fails with
        // ERROR_INVALID_WINDOW_HANDLE.
        EXPECT_EQ(send_message(h, WM_USER, 0, 0), 0);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_WINDOW_HANDLE);
    });
}

TEST_F(Messages, CopyDataReachesTheReceiverAsItsOwnCopy) {
    Recorder rec;
    std::string received;
    const void* seen_pointer = nullptr;
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_COPYDATA) {
            // cbData counts only the text without its terminator, so assign copies exactly the
            // payload; dwData is appended after a slash.
            auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
            received.assign(static_cast<const char*>(cds->lpData), cds->cbData);
            received += "/" + std::to_string(cds->dwData);
            seen_pointer = cds->lpData;
            return TRUE;
        }
        if (m == WM_DESTROY && h) post_quit_message(0);
        return std::nullopt;
    };
    DWORD server = start_server(rec);
    run([&] {
        HWND h = server_window();
        char payload[] = "command line";
        // The fields are dwData, cbData and lpData: tag 7, 12 bytes, and the text.
        COPYDATASTRUCT cds{7, DWORD(std::strlen(payload)), payload};
        EXPECT_EQ(send_message(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), TRUE);
        // The handler saw a different address, so the data reached it as a copy.
        EXPECT_NE(seen_pointer, payload);
        // It cannot be posted, and a size without data is refused.
        EXPECT_FALSE(post_message(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
        COPYDATASTRUCT bad{1, 10, nullptr};
        EXPECT_EQ(send_message(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&bad)), 0);
        post_message(h, WM_CLOSE, 0, 0);
    });
    // received was filled during the synchronous send, before that send returned.
    EXPECT_EQ(received, "command line/7");
    device().wait_process(server);
}

TEST_F(Messages, BroadcastsReachEveryTopLevelWindowOfEveryProcess) {
    Recorder rec;
    rec.handler = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY && h) post_quit_message(0);
        return std::nullopt;
    };
    DWORD server = start_server(rec);
    Recorder mine;
    run([&] {
        HWND there = server_window();
        HWND here = make_window(&mine, 0);
        HWND child = make_window(&mine, WS_CHILD, here);
        // A sent broadcast reaches both the other process's window and this one before the call
        // returns.
        send_message(HWND_BROADCAST, WM_SETTINGCHANGE, 0x3002, 0);
        EXPECT_EQ(rec.count(WM_SETTINGCHANGE), 1);  // sent: handled before the call returns
        EXPECT_EQ(mine.count(WM_SETTINGCHANGE), 1);
        // Posted broadcasts are queued. This process's copy is handled by drain(); the other
        // process handles its copy in its own loop, which is checked after that process ends.
        EXPECT_TRUE(post_message(HWND_BROADCAST, WM_USER + 5, 0xF2, 0));
        drain();
        EXPECT_EQ(mine.count(WM_USER + 5), 1);
        // Child windows receive neither broadcast.
        for (const Seen& s : mine.of({WM_SETTINGCHANGE, WM_USER + 5})) EXPECT_NE(s.hwnd, child);
        post_message(there, WM_CLOSE, 0, 0);
    });
    device().wait_process(server);
    EXPECT_EQ(rec.count(WM_USER + 5), 1);
    auto events = trace_events();
    // The trace records the broadcast message number and its two parameters in hex, as they were
    // sent.
    EXPECT_NE(std::find(events.begin(), events.end(), "broadcast 0x1a 0x3002 0x0"), events.end());
}

TEST_F(Messages, ThreadMessagesReachTheQueueWithoutAWindow) {
    MSG got{};
    run([&] {
        DWORD tid = 0;
        // create_thread stores the new thread's id in tid for post_thread_message.
        HANDLE t = create_thread(
            [&] {
                MSG m;
                get_message(&m, 0, 0, 0);
                got = m;
                return DWORD(0);
            },
            &tid);
        // Gives the new thread time to reach get_message before the post.
        ce::sleep(10);
        EXPECT_TRUE(post_thread_message(tid, WM_APP + 1, 9, 8));
        wait_for_single_object(t, INFINITE);
        // After the thread has ended, its id no longer accepts messages.
        EXPECT_FALSE(post_thread_message(tid, WM_APP, 0, 0));  // ended
    });
    // A thread message carries no window.
    EXPECT_EQ(got.hwnd, 0u);
    EXPECT_EQ(got.message, WM_APP + 1u);
    EXPECT_EQ(got.wParam, 9u);
}

TEST_F(Messages, TimersFireOnTheDeviceClockAndWaitingJumpsToThem) {
    Recorder rec;
    std::vector<DWORD> ticks;
    rec.handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER && w == 1) ticks.push_back(get_tick_count());
        return std::nullopt;
    };
    run([&] {
        HWND h = make_window(&rec, 0);
        const DWORD start = get_tick_count();
        // For a window timer, set_timer returns the id it was given.
        EXPECT_EQ(set_timer(h, 1, 250, nullptr), 1u);
        // A callback timer: dispatching calls the callback instead of the window.
        set_timer(h, 2, 400, [](HWND hw, UINT, UINT_PTR id, DWORD) { post_message(hw, WM_USER + 9, id, 0); });
        // A timer with no window gets its id from set_timer and arrives as WM_TIMER with hwnd 0.
        UINT_PTR thread_timer = set_timer(0, 0, 600, nullptr);
        EXPECT_NE(thread_timer, 0u);
        MSG m;
        int thread_timer_fired = 0;
        // Runs until timer 1 has fired three times, at 250, 500 and 750 ms. In that span timer 2
        // fires once (at 400) and the thread timer once (at 600).
        while (ticks.size() < 3) {
            get_message(&m, 0, 0, 0);
            if (m.message == WM_TIMER && m.hwnd == 0) {
                ++thread_timer_fired;
                EXPECT_EQ(m.wParam, thread_timer);
            }
            // Dispatching timer 2's WM_TIMER calls its callback, which posts WM_USER + 9, instead
            // of reaching the window procedure.
            dispatch_message(&m);
        }
        // The loop waited on the virtual clock: each timer came at its exact time.
        EXPECT_EQ(ticks, (std::vector<DWORD>{start + 250, start + 500, start + 750}));
        EXPECT_EQ(rec.count(WM_USER + 9), 1);
        // Only timer 1's WM_TIMER reached the window procedure.
        for (const Seen& s : rec.of({WM_TIMER})) EXPECT_EQ(s.wparam, 1u);
        EXPECT_EQ(thread_timer_fired, 1);
        EXPECT_TRUE(kill_timer(h, 1));
        // Killing an already killed timer fails.
        EXPECT_FALSE(kill_timer(h, 1));
        EXPECT_TRUE(kill_timer(h, 2));
        EXPECT_TRUE(kill_timer(0, thread_timer));
        EXPECT_FALSE(peek_message(&m, 0, 0, 0, PM_REMOVE));
        // With every timer killed and the queue empty, the 2000 ms wait ends by timeout.
        EXPECT_EQ(msg_wait_for_multiple_objects(0, nullptr, FALSE, 2000, QS_ALLINPUT), WAIT_TIMEOUT);
    });
}

TEST_F(Messages, MsgWaitReturnsForObjectsInputOrTimeout) {
    run([] {
        HWND h = make_window(nullptr, 0);
        HANDLE e = create_event(FALSE, FALSE, nullptr);
        // With one handle, the wait returns WAIT_OBJECT_0 for the event and WAIT_OBJECT_0 + 1 for
        // input in the mask.
        EXPECT_EQ(msg_wait_for_multiple_objects(1, &e, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);
        set_event(e);
        // The event is auto-reset, so this wait consumes the signal and the next wait is ended by
        // the posted message.
        EXPECT_EQ(msg_wait_for_multiple_objects(1, &e, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
        post_message(h, WM_USER, 0, 0);
        EXPECT_EQ(msg_wait_for_multiple_objects(1, &e, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
        // Input not in the mask does not end the wait.
        EXPECT_EQ(msg_wait_for_multiple_objects(1, &e, FALSE, 20, QS_KEY), WAIT_TIMEOUT);
        set_timer(h, 3, 40, nullptr);
        DWORD before = get_tick_count();
        // With no handles, WAIT_OBJECT_0 means input arrived. The WM_USER still queued does not
        // count under QS_TIMER.
        EXPECT_EQ(msg_wait_for_multiple_objects(0, nullptr, FALSE, INFINITE, QS_TIMER), WAIT_OBJECT_0);
        // The virtual clock jumped straight to the timer: exactly 40 ms.
        EXPECT_EQ(get_tick_count() - before, 40u);
        // 0x7777 is not an open handle, so the wait fails at once.
        HANDLE bad = 0x7777;
        EXPECT_EQ(msg_wait_for_multiple_objects(1, &bad, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    });
}

TEST_F(Messages, WaitsHandleMessagesSentToTheWaitingThread) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return 5;
        return std::nullopt;
    };
    run([&] {
        HWND h = make_window(&rec, 0);
        HANDLE never = create_event(TRUE, FALSE, nullptr);
        LRESULT from_other = 0;
        HANDLE t = create_thread([&] {
            // This send comes from another thread, so it must be handled by h's owner, which is
            // inside the wait below.
            from_other = send_message(h, WM_USER, 0, 0);
            return DWORD(0);
        });
        // The event is never set; the thread handle is signalled when the thread ends.
        HANDLE both[] = {never, t};
        // Only the thread's end ends the wait; its send was handled inside it.
        EXPECT_EQ(msg_wait_for_multiple_objects(2, both, FALSE, INFINITE, 0), WAIT_OBJECT_0 + 1);
        // A mask of 0 admits no input, yet the sent message was still handled during the wait.
        EXPECT_EQ(from_other, 5);
    });
}

}  // namespace
}  // namespace uitest
