/*
 * These tests cover the helper-process path for notifications and the Client's behaviour when the
 * DLL is not installed. In that case every call does nothing and reports failure.
 */
#include "padkit/padkit_client.h"

#include <gtest/gtest.h>

#include "padkit_fixture.h"

namespace {

using ce::FALSE;
using ce::TRUE;
using padkit_test::PadkitTest;

TEST_F(PadkitTest, HelperProcessNotifiesEveryProcessThatLoadedTheDll) {
    const ce::DWORD receiver = spawn([] {
        const padkit::Client client;
        const ce::HANDLE reload = ce::create_event(TRUE, FALSE, nullptr);
        client.SetCallbackEvent(padkit::MODULE_BUTTONS, padkit::NOTIFY_RELOAD, reload);
        EXPECT_TRUE(padkit_test::pump(reload, ce::INFINITE));
    });
    // Waiting until the device is idle ensures the receiver has registered before any notification
    // is sent.
    device().wait_idle();  // registered, waiting
    // Module 6 and event -1 lie outside the tables, so they are refused. Only (0, 0) reaches the
    // receiver.
    EXPECT_FALSE(padkit::notify_from_helper_process(device(), 6, 0));
    EXPECT_FALSE(padkit::notify_from_helper_process(device(), 0, -1));
    EXPECT_TRUE(padkit::notify_from_helper_process(device(), 0, 0));
    device().wait_process(receiver);
}

class NoPadkitTest : public kltest::DeviceTest {};

TEST_F(NoPadkitTest, WithoutTheDllNothingHappens) {
    run([] {
        const padkit::Client client;
        EXPECT_FALSE(client.loaded());
        client.SetCallbackEvent(0, 0, ce::create_event(TRUE, FALSE, nullptr));
        EXPECT_FALSE(client.NotifyOtherModule(0, 0));
    });
    EXPECT_FALSE(padkit::notify_from_helper_process(device(), 0, 0));
}

}  // namespace
