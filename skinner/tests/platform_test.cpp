/*
 * Tests is_smartphone and get_workarea for each emulated platform and screen size. The fixture's
 * profile is changed and the device rebooted before run(), so the process sees the new profile.
 */
#include "skinner/platform.h"

#include <gtest/gtest.h>

#include "testing/device_fixture.h"

namespace {

using skinner::Point;
using Platform = kltest::DeviceTest;

TEST_F(Platform, WorkAreaByPlatformAndScreen) {
    struct Case {
        ce::PlatformProfile::Platform platform;
        Point screen;
        bool smartphone;
        Point origin, size;
    };
    using P = ce::PlatformProfile::Platform;
    // The work area is the screen less a bar at top and bottom: on a 240 x 320 Pocket PC
    // 320-26-268 leaves 26 below. The last screen size gets no bars at all.
    const Case cases[] = {
        {P::PocketPC, {240, 320}, false, {0, 26}, {240, 268}},
        {P::PocketPC, {480, 640}, false, {0, 52}, {480, 536}},
        {P::Smartphone, {240, 320}, true, {0, 27}, {240, 266}},
        {P::Smartphone, {220, 176}, true, {0, 20}, {220, 136}},  // turned: the same bars
        {P::Smartphone, {320, 240}, true, {0, 27}, {320, 186}},
        {P::Smartphone, {200, 300}, true, {0, 0}, {200, 300}},
    };
    for (const Case& c : cases) {
        config_.profile.platform = c.platform;
        config_.profile.screen_width = c.screen.x;
        config_.profile.screen_height = c.screen.y;
        reboot();
        run([&] {
            EXPECT_EQ(skinner::is_smartphone(), c.smartphone);
            const skinner::WorkArea area = skinner::get_workarea(false);
            EXPECT_EQ(area.origin, c.origin) << c.screen.x;
            EXPECT_EQ(area.size, c.size) << c.screen.x;
        });
    }
}

}  // namespace
