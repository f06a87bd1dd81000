// The host's command line as a user gives it: options, the script file, --help and
// --version, and the platform a device folder is made as.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "ce/system.h"
#include "child_host.h"
#include "devicehost/device_folder.h"
#include "devicehost/host.h"
#include "testing/device_fixture.h"

namespace {

using kltest::run_host;

// --one-core is an option, not a command: the device boots on the real clock with its
// threads on one processor, and programs still hand work to each other.
TEST(HostOptions, OneCoreRunsTheDeviceOnTheRealClock) {
    kltest::TempDir dir;
    const auto r = run_host({"--root", (dir.path() / "device").string(), "--one-core", "--script", "-"},
                            "registry set HKCU\\Software\\Demo N dword 7\n"
                            "press c1 50\n"
                            "registry get HKCU\\Software\\Demo N\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("dword 0x7"), std::string::npos) << r.out;
}

// Wrong options, an unknown command and a script that cannot be run end the run with
// one line and exit 2, before any folder is made.
TEST(HostOptions, MistakesEndTheRunBeforeTheDeviceFolderIsMade) {
    kltest::TempDir dir;
    const std::string root = (dir.path() / "device").string();
    const std::string missing = (dir.path() / "missing.kls").string();
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--root", root, "--rot", "echo", "x"}, "keyloom-device: unknown option --rot (see --help)"},
        {{"--root", root, "--platform"}, "keyloom-device: --platform needs a value (see --help)"},
        {{"--root", root, "--platform", "pocketpc6", "echo", "x"},
         "keyloom-device: no platform pocketpc6 (see --help)"},
        {{"--root", root}, "keyloom-device: no command and no --script (see --help)"},
        {{"--root", root, "--script", missing}, "keyloom-device: script " + missing + ": No such file or directory"},
        {{"--root", root, "--script", dir.path().string()},
         "keyloom-device: script " + dir.path().string() + " is a folder"},
        {{"--script", "-", "--root"}, "keyloom-device: --root needs a value (see --help)"},
        {{"--root", root, "windwos"}, "keyloom-device: unknown command: windwos (see --help)"},
        {{"--root", root, "registry", "list", "HKCU"},
         "keyloom-device: registry takes get, set, delete or export, not list (see --help)"},
        {{"--root", root, "--script", "-", "registry"},
         "keyloom-device: registry takes get, set, delete or export (see --help)"},
    };
    for (const auto& c : cases) {
        const auto r = run_host(c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.err, c.error + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(root)) << c.error;
    }
}

// A pipe is a script too: its lines run as they come.
TEST(HostOptions, AScriptFromAPipeRunsLineByLine) {
    kltest::TempDir dir;
    const auto fifo = dir.path() / "script";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    kltest::ChildHost host({"--root", (dir.path() / "device").string(), "--virtual-clock", "--script", fifo.string()});
    const int writer = ::open(fifo.c_str(), O_WRONLY);  // once the device has booted
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "echo one\n", 9), 9);
    EXPECT_TRUE(host.wait_for_line("one")) << host.err();
    ASSERT_EQ(::write(writer, "echo two\n", 9), 9);
    ::close(writer);
    EXPECT_EQ(host.finish(), 0) << host.err();
    EXPECT_NE(host.out().find("one\n"), std::string::npos);
    EXPECT_NE(host.out().find("two\n"), std::string::npos);
}

// --help explains the trace and lists the buttons and action kinds from the device's
// and the engine's own tables; neither option boots a device.
TEST(HostOptions, HelpAndVersionTellWithoutBooting) {
    kltest::TempDir dir;
    const std::string root = (dir.path() / "device").string();
    auto r = run_host({"--root", root, "--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("keyloom-device ", 0), 0u) << r.out;
    r = run_host({"--root", root, "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* text :
         {"<device ms> <pid> <event>", "\n  c1  Button 1\n", "\n  c5  Button 5\n", "\n  19  <Rotate Screen>\n",
          "\n  22  <Right softkey>\n", "./run.sh", "smartphone", "Exit status:"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(root));
}

// Each platform is what ce reports; the folder keeps the one it was made as.
TEST(HostOptions, APlatformIsMadeOnceAndKeptByItsFolder) {
    kltest::TempDir dir;
    const struct {
        const char* name;
        ce::DWORD major;
        ce::DWORD type;  // SPI_GETPLATFORMTYPE's answer
        int width, height;
    } cases[] = {
        {"pocketpc3", 3, 0, 240, 320},
        {"pocketpc4", 4, 0, 240, 320},
        {"pocketpc5", 5, 0, 240, 320},
        {"smartphone", 5, 1, 176, 220},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        host::Host h({dir.path() / c.name, true, false, false, c.name}, out, out);
        ce::HostScope scope(h.device());
        ce::OSVERSIONINFO version;
        ASSERT_TRUE(ce::get_version_ex(&version));
        EXPECT_EQ(version.dwMajorVersion, c.major) << c.name;
        char16_t type[32] = {};
        ASSERT_TRUE(ce::system_parameters_info(ce::SPI_GETPLATFORMTYPE, sizeof type, type, 0));
        EXPECT_EQ(std::u16string(type) == u"SmartPhone", c.type == 1) << c.name;
        EXPECT_EQ(ce::get_system_metrics(ce::SM_CXSCREEN), c.width) << c.name;
        EXPECT_EQ(ce::get_system_metrics(ce::SM_CYSCREEN), c.height) << c.name;
    }
    // Later runs take the stored platform; another one is refused.
    const std::string root = (dir.path() / "smartphone").string();
    auto r = run_host({"--root", root, "--virtual-clock", "tap", "200", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("200 10 is off the screen (176x220)"), std::string::npos) << r.err;
    r = run_host({"--root", root, "--platform", "pocketpc5", "echo", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "keyloom-device: device folder " + root + " was made as smartphone, not pocketpc5\n");
}

// A platform file that names no platform is not taken for the default one: the run ends
// saying which file to mend, and the file stays for the user to see. Line ends written
// on another system are no damage.
TEST(HostOptions, ADamagedPlatformFileEndsTheRunInsteadOfChangingTheDevice) {
    kltest::TempDir dir;
    const std::string root = (dir.path() / "device").string();
    const auto file = std::filesystem::path(root) / "platform";
    ASSERT_EQ(run_host({"--root", root, "--platform", "smartphone", "echo", "x"}).status, 0);
    for (const std::string damaged : {"", "garbage\n", "pocketpc5 smartphone\n"}) {
        std::ofstream(file, std::ios::binary) << damaged;
        const auto r = run_host({"--root", root, "echo", "x"});
        EXPECT_EQ(r.status, 2) << damaged;
        EXPECT_EQ(r.err, "keyloom-device: " + file.string() + " names no platform; write the device's (see --help)\n");
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    }
    std::ofstream(file, std::ios::binary) << "smartphone\r\n";
    const auto r = run_host({"--root", root, "tap", "200", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("200 10 is off the screen (176x220)"), std::string::npos) << r.err;
}

// A folder of other files (a home folder, a project given by mistake) is no device: the
// run ends before anything is written there. A device an older host made without the
// platform file still boots as the default platform with what it holds.
TEST(HostOptions, AFolderOfOtherFilesIsLeftAsItIs) {
    kltest::TempDir dir;
    const auto other = dir.path() / "documents";
    std::filesystem::create_directories(other / "files");
    std::ofstream(other / "notes.txt") << "mine\n";
    auto r = run_host({"--root", other.string(), "echo", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "keyloom-device: device folder " + other.string() +
                         " holds other files and no device (give a new or empty folder)\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(other))
        names.push_back(entry.path().lexically_relative(other).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"files", "notes.txt"}));

    const std::string older = (dir.path() / "older").string();
    r = run_host({"--root", older, "registry", "set", "HKCU\\Software\\Kept", "v", "sz", "kept"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::filesystem::remove(std::filesystem::path(older) / "platform");
    r = run_host({"--root", older, "--script", "-"}, "registry get HKCU\\Software\\Kept v\ntap 239 319\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nsz kept\n"), std::string::npos) << r.out;
}

}  // namespace

// Two runs that start on one new folder at once: one owns it, the other is told it is in
// use, never that the first one's files make it a folder of other files.
TEST(HostOptions, TwoRunsOnOneNewFolderMeetAtItsLock) {
    kltest::TempDir dir;
    for (int round = 0; round < 200; ++round) {
        const auto root = dir.path() / std::to_string(round);
        std::filesystem::create_directory(root);
        std::string errors[2];
        auto open = [&](std::string& error) {
            try {
                host::DeviceFolder folder(root, "");
            } catch (const ce::BootError& e) {
                error = e.what();
            }
        };
        std::thread other(open, std::ref(errors[1]));
        open(errors[0]);
        other.join();
        for (const auto& error : errors)
            EXPECT_TRUE(error.empty() || error.find(" is in use by ") != std::string::npos) << error;
    }
}
