// The kinds that run from values stored with their assignment: the stylus taps from
// their point and the macro from its name, on a booted device.
#include <cstdint>
#include <limits>

#include "ce/kernel.h"
#include "ce/system.h"
#include "engine/action_factory.h"
#include "engine/named_actions.h"
#include "engine/registry_node.h"
#include "engine/stylus_units.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;

constexpr char16_t kAssignment[] = u"SOFTWARE\\Koru\\Keyloom\\Settings\\<Default>\\C1";
constexpr char16_t kRecorderKey[] = u"SOFTWARE\\Apps\\KORU Replaykit";
constexpr char16_t kRecorderDir[] = u"\\Program Files\\KORU\\Replaykit";

class StoredExecuteTest : public kltest::StandardDeviceTest {
protected:
    // Loads the assignment stored at kAssignment and runs it in a process of its own;
    // gives the stylus and program-start lines it left.
    std::vector<std::string> run_stored() {
        const std::size_t before = trace_events().size();
        run([] {
            RegistryNode node(kAssignment);
            ActionHandle action = ActionFactory::Load(&node);
            ASSERT_TRUE(action);
            action->Execute();
        });
        device().wait_idle();
        std::vector<std::string> out;
        const std::vector<std::string> events = trace_events();
        for (std::size_t i = before; i < events.size(); ++i)
            if (events[i].rfind("mouse-", 0) == 0 ||
                (events[i].rfind("start ", 0) == 0 && events[i].rfind("start \\Tests\\", 0) != 0))
                out.push_back(events[i]);
        return out;
    }

    ce::HostScope scope_{device()};
};

TEST_F(StoredExecuteTest, StylusTapsTheStoredPointAndNothingWithoutOne) {
    set_dword(kAssignment, u"action type", kKindStylusTapHold);
    set_sz(kAssignment, u"action name", u"b2");
    // Never taken: the point keeps its mark and no tap is made.
    EXPECT_EQ(run_stored(), std::vector<std::string>{});
    set_dword(kAssignment, u"x", 10);
    EXPECT_EQ(run_stored(), std::vector<std::string>{});
    set_dword(kAssignment, u"y", 200);
    EXPECT_EQ(run_stored(), (std::vector<std::string>{"mouse-down 10 200", "mouse-up 10 200"}));
}

// Stored points come from the registry as they are: any 32-bit value must scale
// without overflow and land inside the screen.
TEST_F(StoredExecuteTest, PointsFarOutsideTheScreenLandOnItsEdge) {
    set_dword(kAssignment, u"action type", kKindStylusTap);
    set_dword(kAssignment, u"x", 0x7FFFFFFF);
    set_dword(kAssignment, u"y", 0xFFFFFFFF);  // -1
    EXPECT_EQ(run_stored(), (std::vector<std::string>{"mouse-down 239 0", "mouse-up 239 0"}));

    struct Case {
        std::int64_t pixel;
        int extent;
        DWORD units;
    };
    const std::vector<Case> cases = {
        {10, 240, 2730},        // 65535 / 240 = 273, divided first
        {239, 240, 239 * 273},  // the last pixel
        {0, 320, 0},
        {std::numeric_limits<std::int32_t>::max(), 240, 65535},
        {std::numeric_limits<std::int32_t>::min(), 240, 0},
        {1000000000, 240, 65535},  // the mark of a point never taken
        {5, 0, 0},                 // an axis without pixels
        {5, -240, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        EXPECT_EQ(stylus::AbsoluteUnits(c.pixel, c.extent), c.units);
    }
}

TEST_F(StoredExecuteTest, MacroStartsTheInstalledRecorderOnItsName) {
    std::vector<std::u16string> received;
    install(std::u16string(kRecorderDir) + u"\\replaykit.exe", [&received](std::u16string_view command_line) {
        received.emplace_back(command_line);
        return 0;
    });
    set_dword(kAssignment, u"action type", kKindMacro);
    set_sz(kAssignment, u"action name", u"my macro");
    // No recorder installed: nothing starts.
    EXPECT_EQ(run_stored(), std::vector<std::string>{});

    set_sz(kRecorderKey, u"InstallDir", kRecorderDir);
    // The name in double quotes is the recorder's whole command line.
    EXPECT_EQ(run_stored(),
              std::vector<std::string>{"start \\Program Files\\KORU\\Replaykit\\replaykit.exe \"my macro\""});
    EXPECT_EQ(received, std::vector<std::u16string>{u"\"my macro\""});
}

}  // namespace

}  // namespace engine
