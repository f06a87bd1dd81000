/*
 * Checks that starboard finds buttons.exe beside itself, first on plain paths and then on a
 * device. The path cases cover a nested folder, the root, a bare name and an empty path. The
 * device test puts starboard and a buttons.exe returning 0 in one folder, then looks for the start
 * in the trace.
 */
#include "setup/starboard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/device_fixture.h"

namespace {

TEST(StarboardTest, ButtonsPathIsBesideTheProgram) {
    const struct {
        std::u16string_view module;
        std::u16string_view buttons;
    } cases[] = {
        {u"\\Program Files\\KORU\\Keyloom\\starboard.exe", u"\\Program Files\\KORU\\Keyloom\\buttons.exe"},
        {u"\\starboard.exe", u"\\buttons.exe"},
        // Without a folder the name must not be glued onto the program's own name.
        {u"starboard.exe", u"buttons.exe"},
        {u"", u"buttons.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(starboard::ButtonsPathBeside(c.module), c.buttons);
}

class StarboardDeviceTest : public kltest::DeviceTest {};

TEST_F(StarboardDeviceTest, StartsButtonsOfItsOwnFolderWithTheRightSoftKeyCode) {
    starboard::install(device(), u"\\Elsewhere");
    install(u"\\Elsewhere\\buttons.exe", [](std::u16string_view) { return 0; });
    const ce::DWORD pid = device().start(u"\\Elsewhere\\starboard.exe");
    ASSERT_NE(pid, 0u);
    EXPECT_EQ(device().wait_process(pid), 0u);
    device().wait_idle();
    const auto events = trace_events();
    // The traced start carries the full path and 71, the right soft key's code.
    EXPECT_NE(std::find(events.begin(), events.end(), "start \\Elsewhere\\buttons.exe 71"), events.end());
}

}  // namespace
