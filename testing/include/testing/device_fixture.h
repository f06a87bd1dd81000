// A GoogleTest fixture that boots a fresh emulated device in a temporary root with
// the virtual clock, runs test code inside emulated processes and reads the trace.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ce/device.h"
#include "ce/screenshot.h"

namespace kltest {

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A device over a temporary root, the virtual clock unless asked otherwise, reached from
// the calling host thread: for benchmarks and checks of the services that need no process.
// It keeps no trace, so that fuzz targets may start a process per input without end.
class HostDevice {
public:
    explicit HostDevice(bool virtual_clock = true);
    ce::Device& device() { return *device_; }
    std::filesystem::path root() const { return dir_.path() / "device"; }
    // Runs `body` in a new emulated process and waits for its end.
    void run(std::function<void()> body);

private:
    TempDir dir_;
    std::function<void()> body_;
    bool runner_installed_ = false;
    std::unique_ptr<ce::Device> device_;
    std::unique_ptr<ce::HostScope> scope_;
};

// Runs `body` as the entry of a program on a fresh device with the real clock and waits
// for it to end: for benchmarks of what needs a process and its windows.
void run_as_program(const std::function<void()>& body);

// A screen pixel against the colour meant: every channel within a step of the 16-bit
// screen.
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want);

class DeviceTest : public ::testing::Test {
protected:
    DeviceTest();
    // With `standins`, every boot also boots the platform's stand-ins (ce/standins.h).
    explicit DeviceTest(bool standins);
    ~DeviceTest() override;

    ce::Device& device() { return *device_; }
    const std::filesystem::path& root() const { return root_.path(); }

    // Installs a program whose entry runs `body` with its command line.
    void install(std::u16string_view path, std::function<int(std::u16string_view)> body);
    // Runs `body` in a new emulated process and waits until the process has ended.
    // Returns the process's exit code.
    ce::DWORD run(std::function<void()> body);
    // Starts `body` in a new emulated process without waiting; returns the pid.
    ce::DWORD spawn(std::function<void()> body);

    // Shuts the device down and boots a new one from the same root.
    void reboot();
    std::vector<std::string> trace() { return device_->trace_lines(); }
    // Trace lines without their leading "<ms> <pid> ".
    std::vector<std::string> trace_events();
    // Those of them that start with `prefix` (an event's name, say).
    std::vector<std::string> trace_events(std::string_view prefix);
    // The screen once the device is idle; also saved as `name` in $KL_SCREENSHOT_DIR
    // when that is set, for a person to look at.
    ce::ScreenCapture shot(const char* name);

    ce::DeviceConfig config_;

private:
    void boot();

    TempDir root_;
    std::unique_ptr<ce::Device> device_;
    int programs_ = 0;
    bool standins_ = false;
};

// A DeviceTest on a booted device: the desktop shell runs (Today window in front), the
// stub applications are installed and the registry holds a fresh device's values.
class StandardDeviceTest : public DeviceTest {
protected:
    StandardDeviceTest() : DeviceTest(true) {}
};

}  // namespace kltest
