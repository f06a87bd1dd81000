// The device host run as a user runs it, under faults: killed at any moment, its output
// cut off, damaged or unreadable state files, a root it cannot use, a disk that
// refuses writes, and numbers that would pass the end of the device clock.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "child_host.h"
#include "testing/device_fixture.h"

namespace {

using kltest::ChildHost;
using kltest::run_host;

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class DurabilityTest : public ::testing::Test {
protected:
    std::filesystem::path fresh_root() { return dir_.path() / ("device" + std::to_string(++roots_)); }
    // What `registry get KEY VALUE` prints on the next boot of `root`.
    std::string get(const std::filesystem::path& root, const std::string& key, const std::string& value) {
        auto r = run_host({"--root", root.string(), "--virtual-clock", "registry", "get", key, value});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("sz ", 0) == 0 || line.rfind("dword ", 0) == 0 || line == "missing") return line;
        return r.out;
    }
    // A user the host can run as, so that permissions apply; 0 when there is none.
    static uid_t unprivileged_user() {
        const passwd* nobody = ::getpwnam("nobody");
        return ::geteuid() == 0 && nobody ? nobody->pw_uid : ::geteuid();
    }

    kltest::TempDir dir_;
    int roots_ = 0;
};

TEST_F(DurabilityTest, WhatWasWrittenBeforeAnIdlePointSurvivesAKill) {
    const auto root = fresh_root();
    {
        ChildHost host({"--root", root.string(), "--virtual-clock", "--script", "-"});
        host.write(
            "registry set HKCU\\Software\\Kept Value sz written\n"
            "start \"\\Program Files\\KORU\\Keyloom\\buttons.exe\"\n"
            "echo ready\n");
        ASSERT_TRUE(host.wait_for_line("ready")) << host.err();
        host.kill_now();
        EXPECT_EQ(host.finish(), 128 + SIGKILL);
    }
    EXPECT_EQ(get(root, "HKCU\\Software\\Kept", "Value"), "sz written");
    EXPECT_EQ(get(root, "HKLM\\SOFTWARE\\KORU\\Keyloom\\Settings\\<Default>\\c1:1", "id"), "dword 0xc1");

    // A reader that goes away early does not cost the run its writes either.
    const auto piped = fresh_root();
    const std::string command = std::string(KL_DEVICE_HOST) + " --root " + piped.string() +
                                " --virtual-clock --script - | head -n 1 > /dev/null";
    FILE* shell = ::popen(command.c_str(), "w");
    ASSERT_NE(shell, nullptr);
    std::string script;
    for (int i = 0; i < 200; ++i) script += "echo filler line " + std::to_string(i) + "\n";
    script += "registry set HKCU\\Software\\Piped Value sz after\n";
    std::fputs(script.c_str(), shell);
    ::pclose(shell);
    EXPECT_EQ(get(piped, "HKCU\\Software\\Piped", "Value"), "sz after");
}

TEST_F(DurabilityTest, KillsAtRandomMomentsLeaveTheChangesOfAnIdlePoint) {
    std::mt19937 rng(5);
    const auto root = fresh_root();
    int acknowledged = 0;  // the last round whose echo was seen: on disk for sure
    for (int kill = 0; kill < 50; ++kill) {
        ChildHost host({"--root", root.string(), "--virtual-clock", "--script", "-"});
        std::string script;
        for (int i = acknowledged + 1; i < acknowledged + 400; ++i)
            script += "registry set HKCU\\Software\\Loop A dword " + std::to_string(i) +
                      "\nregistry set HKCU\\Software\\Loop B dword " + std::to_string(i) + "\necho " +
                      std::to_string(i) + "\n";
        host.write(script);
        // Killed at a random moment once the run has got going (boots are slow under
        // the sanitizers).
        ASSERT_TRUE(host.wait_for_line(std::to_string(acknowledged + 1))) << host.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 100));
        host.kill_now();
        host.finish();
        int seen = acknowledged;
        std::istringstream lines(host.out());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                line.find(' ') == std::string::npos)
                seen = std::stoi(line);
        // A kill in the middle of an idle point's write leaves its record cut short: the
        // next boot says so and drops it, and the boots after it have nothing to say.
        const auto settle = run_host({"--root", root.string(), "--virtual-clock", "echo", "up"});
        EXPECT_EQ(settle.status, 0) << settle.err;
        EXPECT_TRUE(settle.err.empty() || settle.err.find("cut short") != std::string::npos) << settle.err;
        const std::string a = get(root, "HKCU\\Software\\Loop", "A");
        const std::string b = get(root, "HKCU\\Software\\Loop", "B");
        if (seen == 0 && a == "missing") continue;
        ASSERT_EQ(a.rfind("dword 0x", 0), 0u) << a;
        const int va = std::stoi(a.substr(6), nullptr, 16);
        const int vb = b == "missing" ? 0 : std::stoi(b.substr(6), nullptr, 16);
        // Each command is an idle point: B is A's, or the one before it.
        EXPECT_TRUE(vb == va || vb == va - 1) << a << " " << b;
        EXPECT_GE(vb, seen) << "an acknowledged change was lost";
        acknowledged = vb;
    }
    EXPECT_GE(acknowledged, 50);
}

TEST_F(DurabilityTest, EachCommandWritesWhatItChangedNotTheWholeRegistry) {
    const auto root = fresh_root();
    std::filesystem::create_directories(root);
    {
        std::ofstream file(root / "registry.dat", std::ios::binary);
        file << "ce-registry 1\n";
        const std::string blob(2000, 'a');  // 1000 bytes of data per value
        for (int k = 0; k < 50; ++k) {
            file << "[HKEY_CURRENT_USER\\Big\\K" << k << "]\n";
            for (int v = 0; v < 50; ++v) file << "\"v" << v << "\"=3:" << blob << "\n";
        }
        file << "end\n";
    }
    ASSERT_GT(std::filesystem::file_size(root / "registry.dat"), 5'000'000u);
    ChildHost host({"--root", root.string(), "--virtual-clock", "--script", "-"});
    host.write("echo booted\n");
    ASSERT_TRUE(host.wait_for_line("booted")) << host.err();
    const auto base = std::filesystem::file_size(root / "registry.dat");
    for (int i = 0; i < 10; ++i) {
        const auto before = std::filesystem::file_size(root / "registry.journal");
        host.write("registry set HKCU\\Big\\K3 Counter dword " + std::to_string(i) + "\necho " + std::to_string(i) +
                   "\n");
        ASSERT_TRUE(host.wait_for_line(std::to_string(i)));
        EXPECT_LE(std::filesystem::file_size(root / "registry.journal") - before, 4096u);
        EXPECT_EQ(std::filesystem::file_size(root / "registry.dat"), base);
    }
    EXPECT_EQ(host.finish(), 0) << host.err();
}

TEST_F(DurabilityTest, DamagedStateFilesAreKeptAsideAndReported) {
    const auto root = fresh_root();
    ASSERT_EQ(run_host({"--root", root.string(), "--virtual-clock", "echo", "hi"}).status, 0);
    const std::string damaged = "ce-registry 1\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=3:0g\nend\n";
    const std::string attributes = "ce-attributes 1\nnot an entry\n";
    std::ofstream(root / "registry.dat", std::ios::binary) << damaged;
    std::ofstream(root / "attributes.dat", std::ios::binary) << attributes;
    for (const char* leftover : {"registry.dat.tmp", "registry.journal.tmp", "attributes.dat.tmp"})
        std::ofstream(root / leftover) << "a write that never finished";
    auto r = run_host({"--root", root.string(), "--virtual-clock", "--script", "-"}, "trace\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string kept = (root / "registry.dat.bad").string();
    EXPECT_NE(r.err.find((root / "registry.dat").string() + " is damaged (line 3: bad value data); kept as " + kept),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(kept), damaged);
    EXPECT_NE(r.err.find((root / "attributes.dat").string() + " is damaged (line 2: unreadable entry); kept as " +
                         (root / "attributes.dat.bad").string()),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(root / "attributes.dat.bad"), attributes);
    EXPECT_NE(r.out.find(" 0 attributes-corrupt "), std::string::npos);
    EXPECT_NE(r.out.find(" 0 registry-corrupt "), std::string::npos);
    for (const char* leftover : {"registry.dat.tmp", "registry.journal.tmp", "attributes.dat.tmp"})
        EXPECT_FALSE(std::filesystem::exists(root / leftover)) << leftover;
    // The next boot is quiet: the device wrote sound files.
    r = run_host({"--root", root.string(), "--virtual-clock", "echo", "hi"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST_F(DurabilityTest, ARootOrFileTheHostCannotUseEndsTheRunWithAReason) {
    const auto file_root = dir_.path() / "a-file";
    std::ofstream(file_root) << "x";
    auto r = run_host({"--root", file_root.string(), "echo", "hi"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("device root " + file_root.string() + " cannot be made"), std::string::npos) << r.err;

    const uid_t user = unprivileged_user();
    if (user == 0) GTEST_SKIP() << "no unprivileged user to run the host as";
    const auto root = fresh_root();
    ASSERT_EQ(run_host({"--root", root.string(), "--virtual-clock", "echo", "hi"}).status, 0);
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        ::chown(entry.path().c_str(), user, user);
    ::chown(root.c_str(), user, user);

    // Unreadable registry: no boot, nothing renamed or written.
    const std::string before = read_file(root / "registry.dat");
    std::filesystem::permissions(root / "registry.dat", std::filesystem::perms::none);
    r = run_host({"--root", root.string(), "--virtual-clock", "echo", "hi"}, "", {user});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find((root / "registry.dat").string() + " cannot be read: Permission denied"), std::string::npos)
        << r.err;
    std::filesystem::permissions(root / "registry.dat",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(read_file(root / "registry.dat"), before);
    EXPECT_FALSE(std::filesystem::exists(root / "registry.dat.bad"));

    // A root that cannot be written: the changes cannot be kept, and the user hears so.
    std::filesystem::permissions(root, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    r = run_host({"--root", root.string(), "--virtual-clock", "--script", "-"},
                 "registry set HKCU\\Software\\X v dword 1\n", {user});
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("could not be written to " + root.string()), std::string::npos) << r.err;

    const auto fresh = dir_.path() / "read-only";
    std::filesystem::create_directory(fresh);
    ::chown(fresh.c_str(), user, user);
    std::filesystem::permissions(fresh, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    r = run_host({"--root", fresh.string(), "echo", "hi"}, "", {user});
    std::filesystem::permissions(fresh, std::filesystem::perms::owner_all);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("device root " + fresh.string() + " cannot be written: Permission denied"), std::string::npos)
        << r.err;
}

// A script file the user may not read ends the run with the reason before any folder
// is made, as a missing one does.
TEST_F(DurabilityTest, AScriptThatCannotBeReadEndsTheRunBeforeTheFolderIsMade) {
    const uid_t user = unprivileged_user();
    if (user == 0) GTEST_SKIP() << "no unprivileged user to run the host as";
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
    const auto script = dir_.path() / "private.kls";
    std::ofstream(script) << "echo hi\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_read);
    const auto root = fresh_root();
    const auto r = run_host({"--root", root.string(), "--script", script.string()}, "", {user});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "keyloom-device: script " + script.string() + " cannot be read: Permission denied\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(root));
}

// A folder the user may write but not list: a new one cannot tell whether it holds other
// files, and the run ends with the reason; a device's own files still name it one.
TEST_F(DurabilityTest, AFolderThatCannotBeListedIsUsedOnlyWhenItNamesADevice) {
    const uid_t user = unprivileged_user();
    if (user == 0) GTEST_SKIP() << "no unprivileged user to run the host as";
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
    const auto fresh = fresh_root(), older = fresh_root();
    std::filesystem::create_directory(fresh);
    ASSERT_EQ(run_host({"--root", older.string(), "--virtual-clock", "echo", "hi"}).status, 0);
    std::filesystem::remove(older / "platform");  // as an older host left it
    const struct {
        std::filesystem::path root;
        int status;
        std::string err;
    } cases[] = {
        {fresh, 2, "keyloom-device: device root " + fresh.string() + " cannot be read: Permission denied\n"},
        {older, 0, ""},
    };
    for (const auto& c : cases) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(c.root))
            ::chown(entry.path().c_str(), user, user);
        ::chown(c.root.c_str(), user, user);
        std::filesystem::permissions(c.root, std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec);
        const auto r = run_host({"--root", c.root.string(), "echo", "hi"}, "", {user});
        std::filesystem::permissions(c.root, std::filesystem::perms::owner_all);
        EXPECT_EQ(r.status, c.status) << c.root;
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_TRUE(std::filesystem::is_empty(fresh));
}

TEST_F(DurabilityTest, ASaveThatFailsIsReportedWhenItHappensAndTheRunFails) {
    const auto root = fresh_root();
    ASSERT_EQ(run_host({"--root", root.string(), "--virtual-clock", "echo", "hi"}).status, 0);
    // The disk takes no file past 1 MB: a large value cannot reach the journal.
    ChildHost host({"--root", root.string(), "--virtual-clock", "--script", "-"}, {0, 1 << 20});
    host.write("registry set HKCU\\Software\\Big v binary " + std::string(3 << 20, 'a') + "\necho after\n");
    ASSERT_TRUE(host.wait_for_line("after"));
    EXPECT_NE(host.err().find("registry changes could not be written to " + root.string() + ": File too large"),
              std::string::npos)
        << host.err();
    EXPECT_EQ(host.finish(), 1);
}

// A macro saved over one of its name on a disk too full for it: the recorded macro is
// not saved, and the one it was to replace is still there to play.
TEST_F(DurabilityTest, AMacroThatCannotBeSavedOverAnotherKeepsTheOther) {
    const auto root = fresh_root();
    const std::string start = "start \"\\Program Files\\KORU\\Replaykit\\replaykit.exe\"\nanswer OK\n";
    const std::string save = "tap 120 160\ntype m1\n";
    ASSERT_EQ(run_host({"--root", root.string(), "--virtual-clock", "--script", "-"}, start + save + "ok\n").status, 0);
    const auto macro = root / "files" / "Program Files" / "KORU" / "Replaykit" / "m1.rkm";
    const std::string old = read_file(macro);
    ASSERT_FALSE(old.empty());

    // Some 13 KB of taps where no file may pass 8 KB.
    std::string taps;
    for (int i = 0; i < 400; ++i) taps += "tap " + std::to_string(20 + i % 50 * 4) + " 40 10\n";
    run_host({"--root", root.string(), "--virtual-clock", "--script", "-"}, start + taps + save + "answer Yes\nok\n",
             {0, 8192});
    EXPECT_EQ(read_file(macro), old);
}

// An export that does not fit on the disk says so, and leaves no part of it behind.
TEST_F(DurabilityTest, AnExportThatDoesNotFitIsReportedAsADiskFull) {
    const auto root = fresh_root();
    ASSERT_EQ(run_host({"--root", root.string(), "--virtual-clock", "echo", "hi"}).status, 0);
    const auto out = dir_.path() / "big.reg";
    const std::string script = "registry set HKCU\\Software\\Big v binary " + std::string(1 << 18, 'a') +
                               "\nregistry export HKCU\\Software " + out.string() + "\n";
    // 128 KB of bytes: the registry's files have room for them (two digits a byte), the
    // export (three characters a byte) not.
    const auto r = run_host({"--root", root.string(), "--virtual-clock", "--script", "-"}, script, {0, 320 << 10});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("registry export HKCU\\Software to " + out.string() + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("full"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Output that cannot be written (a full disk) fails the run, which still keeps its
// changes; a reader that stops early (head) is no failure.
TEST_F(DurabilityTest, OutputThatCannotBeWrittenFailsTheRun) {
    const auto root = fresh_root();
    const auto err = dir_.path() / "err.txt";
    const auto status_of = [](const std::string& command) {
        const int status = std::system(("bash -c '" + command + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string host = std::string(KL_DEVICE_HOST) + " --root " + root.string() + " --virtual-clock ";
    EXPECT_EQ(status_of(host + "registry set \"HKCU\\Software\\Full\" v sz kept >/dev/full 2>" + err.string()), 1);
    EXPECT_EQ(read_file(err), "keyloom-device: the output could not be written: No space left on device\n");
    EXPECT_EQ(get(root, "HKCU\\Software\\Full", "v"), "sz kept");
    EXPECT_EQ(status_of("for i in $(seq 300); do echo echo filler $i; done | " + host + "--script - 2>" + err.string() +
                        " | head -n 1 >/dev/null; exit ${PIPESTATUS[1]}"),
              0);
    EXPECT_EQ(read_file(err), "");

    // With standard output closed, the trace goes nowhere, not into a file the device
    // opened in its place: the lock file keeps only its owner's pid.
    EXPECT_EQ(status_of(host + "echo hello >&-"), 0);
    const std::string lock = read_file(root / "device.lock");
    EXPECT_EQ(lock.find_first_not_of("0123456789"), lock.size() - 1) << lock;
}

TEST_F(DurabilityTest, NumbersPastTheEndOfTheClockOrTheScreenAreRefused) {
    const auto root = fresh_root();
    const struct {
        std::vector<std::string> command;
        std::string error;
    } cases[] = {
        {{"wait", "18446744073709551615"}, "wait: 18446744073709551615 ms from now"},
        {{"wait", "4398046511104"}, "would reach the end of the device clock (4398046511104 ms)"},
        {{"press", "c1", "4294967296"}, "usage: press"},
        {{"softkey", "left", "-1"}, "usage: softkey"},
        {{"tap", "10", "10", "4294967296"}, "usage: tap"},
        {{"tap", "15732601", "160"}, "15732601 160 is off the screen (240x320)"},
        {{"tap", "4294967295", "4294967295"}, "is off the screen"},
        {{"tap", "240", "0"}, "240 0 is off the screen"},
        {{"drag", "0", "0", "10", "320"}, "10 320 is off the screen"},
        {{"drag", "0", "0", "10", "10", "4294967296"}, "usage: drag"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--root", root.string(), "--virtual-clock"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const auto started = std::chrono::steady_clock::now();
        auto r = run_host(args);
        EXPECT_EQ(r.status, 1) << c.command[0];
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("mouse-down"), std::string::npos) << r.out;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
    // At the last millisecond before the end, holds that would pass it are refused too.
    auto r = run_host({"--root", root.string(), "--virtual-clock", "--script", "-"},
                      "wait 4398046510000\npress c1 1200\ntap 1 1 1200\nwait 1000\npress c3 0\n"
                      "press c3 0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("press: 1200 ms from now (4398046510000)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tap: 1200 ms from now"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("c1"), std::string::npos);
    // Pressed again while still held, a button comes up first, and a hold of 0 ms ends
    // with its command: every down has its up.
    EXPECT_TRUE(has_line(r.out, "4398046511000 0 button-down c3")) << r.out;
    std::size_t downs = 0, ups = 0;
    for (std::size_t at = 0; (at = r.out.find("button-down c3", at)) != std::string::npos; ++at) ++downs;
    for (std::size_t at = 0; (at = r.out.find("button-up c3", at)) != std::string::npos; ++at) ++ups;
    EXPECT_EQ(downs, 2u);
    EXPECT_EQ(ups, 2u);
}

}  // namespace
