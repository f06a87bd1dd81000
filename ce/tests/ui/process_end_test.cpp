// A process that ends with objects alive on its stack: their destructors still call the
// system while the thread unwinds, and the process ends with its exit code.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

// What a program's window wrapper does when it goes: waits, messages, destruction.
struct Cleanup {
    HWND window;
    HANDLE never;  // an event nobody sets
    ~Cleanup() {
        send_message(window, WM_USER, 0, 0);
        MSG msg;
        peek_message(&msg, 0, 0, 0, PM_REMOVE);
        wait_for_single_object(never, INFINITE);
        ce::sleep(5);
        destroy_window(window);
        close_handle(never);
    }
};

TEST_F(UiTest, DestructorsCallingTheSystemWhileTheProcessEndsDoNotEndTheDevice) {
    // By its own exit, and by another process's terminate while it waits.
    const DWORD exited = spawn([] {
        Cleanup cleanup{make_window(nullptr), create_event(TRUE, FALSE, nullptr)};
        exit_process(7);
    });
    EXPECT_EQ(device().wait_process(exited), 7u);

    const DWORD waiting = spawn([] {
        Cleanup cleanup{make_window(nullptr), create_event(TRUE, FALSE, nullptr)};
        set_event(create_event(TRUE, FALSE, u"Waiting"));
        wait_for_single_object(cleanup.never, INFINITE);
    });
    run([waiting] {
        wait_for_single_object(create_event(TRUE, FALSE, u"Waiting"), INFINITE);
        const HANDLE target = open_process(0, FALSE, waiting);
        EXPECT_TRUE(terminate_process(target, 9));
        EXPECT_EQ(wait_for_single_object(target, INFINITE), WAIT_OBJECT_0);
    });
    EXPECT_EQ(device().wait_process(waiting), 9u);
    EXPECT_EQ(run([] { EXPECT_EQ(find_window(kClass, nullptr), HWND(0)); }), 0u);
}

}  // namespace
}  // namespace uitest
