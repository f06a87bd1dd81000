#include "engine/stylus_units.h"

#include <vector>

#include "ce/input.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;
using StylusUnitsTest = EngineTest;

// Every pixel of every axis the suite's screens have comes back as itself through the
// device's own mapping of units to pixels.
TEST_F(StylusUnitsTest, EveryPixelPlaysBackOnItself) {
    const std::vector<std::pair<int, int>> screens = {{240, 320}, {480, 640}, {640, 480}};
    for (const auto& [width, height] : screens) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        config_.profile.screen_width = width;
        config_.profile.screen_height = height;
        reboot();
        run([&] {
            int wrong = 0;
            for (int p = 0; p < std::max(width, height); ++p) {
                const int x = std::min(p, width - 1), y = std::min(p, height - 1);
                stylus::SendAt(ce::MOUSEEVENTF_MOVE, x, y);
                ce::POINT at{};
                ce::get_cursor_pos(&at);
                if (at.x != x || at.y != y) ++wrong;
            }
            EXPECT_EQ(wrong, 0);
        });
    }
}

}  // namespace

}  // namespace engine
