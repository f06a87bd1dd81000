// The host's command-line options as a user gives them.
#include <gtest/gtest.h>

#include "child_host.h"
#include "testing/device_fixture.h"

namespace {

// --one-core is an option, not a command: the device boots on the real clock with its
// threads on one processor, and programs still hand work to each other.
TEST(HostOptions, OneCoreRunsTheDeviceOnTheRealClock) {
    kltest::TempDir dir;
    const auto r = kltest::run_host({"--root", (dir.path() / "device").string(), "--one-core", "--script", "-"},
                                    "registry set HKCU\\Software\\Demo N dword 7\n"
                                    "press c1 50\n"
                                    "registry get HKCU\\Software\\Demo N\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("dword 0x7"), std::string::npos) << r.out;
}

}  // namespace
