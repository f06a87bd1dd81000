// One run of the host owns a device folder at a time: a second run on it ends at once
// and the first loses nothing; a killed owner leaves no lock behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "child_host.h"
#include "testing/device_fixture.h"

namespace {

using kltest::ChildHost;
using kltest::run_host;

// What `registry get` prints for a value of HKCU\Software\Shared on the next run.
std::string value_of(const std::string& root, const std::string& name) {
    const auto r = run_host({"--root", root, "--virtual-clock", "registry", "get", "HKCU\\Software\\Shared", name});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("sz ") || line == "missing") return line;
    return r.out;
}

TEST(FolderLock, ASecondRunOnAFolderInUseEndsAtOnceAndTheFirstLosesNothing) {
    kltest::TempDir dir;
    const std::string root = (dir.path() / "device").string();
    {
        ChildHost first({"--root", root, "--virtual-clock", "--script", "-"});
        first.write("registry set HKCU\\Software\\Shared First sz one\necho ready\n");
        ASSERT_TRUE(first.wait_for_line("ready")) << first.err();
        const auto second = run_host(
            {"--root", root, "--virtual-clock", "registry", "set", "HKCU\\Software\\Shared", "Second", "sz", "two"});
        EXPECT_EQ(second.status, 2);
        EXPECT_EQ(second.err, "keyloom-device: device folder " + root + " is in use by process " +
                                  std::to_string(first.pid()) + "\n");
        EXPECT_EQ(second.out, "");
        first.write("registry set HKCU\\Software\\Shared Third sz three\n");
        EXPECT_EQ(first.finish(), 0) << first.err();
    }
    EXPECT_EQ(value_of(root, "First"), "sz one");
    EXPECT_EQ(value_of(root, "Second"), "missing");
    EXPECT_EQ(value_of(root, "Third"), "sz three");

    // Killed while it holds the folder, the owner leaves no lock: the next run boots.
    {
        ChildHost holder({"--root", root, "--virtual-clock", "--script", "-"});
        holder.write("registry set HKCU\\Software\\Shared Fourth sz four\necho ready\n");
        ASSERT_TRUE(holder.wait_for_line("ready")) << holder.err();
        holder.kill_now();
        EXPECT_EQ(holder.finish(), 128 + SIGKILL);
    }
    EXPECT_EQ(value_of(root, "Fourth"), "sz four");
}

}  // namespace
