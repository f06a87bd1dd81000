/*
 * Sets up emulated devices for tests, each over its own temporary folder. HostDevice and
 * run_as_program reach the device from the host thread and run every body through one runner
 * program installed on first use; DeviceTest boots from its config_, installs one numbered program
 * per spawned body, and reads the trace and the screen. Each device is shut down before the folder
 * it runs over is removed.
 */
#include "testing/device_fixture.h"

#include <cstdlib>

#include "ce/standins.h"
#include "ce/text.h"

namespace kltest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "keyloom-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder; a failure throws, so no device
    // is made without a root.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form swallows removal failures instead of throwing from a destructor.
    std::filesystem::remove_all(path_, ec);
}

void run_as_program(const std::function<void()>& body) { HostDevice(false).run(body); }

HostDevice::HostDevice(bool virtual_clock) {
    ce::DeviceConfig config;
    config.root = root();
    config.virtual_clock = virtual_clock;
    config.sync_writes = false;
    config.keep_trace = false;
    device_ = std::make_unique<ce::Device>(config);
    // scope_ is declared after device_, so it is destroyed first and the device outlives the
    // scope.
    scope_ = std::make_unique<ce::HostScope>(*device_);
}

void HostDevice::run(std::function<void()> body) {
    constexpr std::u16string_view kRunner = u"\\host_run.exe";
    // The runner is installed once per device; its entry calls body_ through `this`, so each later
    // run only swaps body_ before starting a new process.
    if (!runner_installed_) {
        ce::ProgramImage image;
        image.entry = [this](ce::Instance, std::u16string_view, int) {
            body_();
            return 0;
        };
        device_->install_program(kRunner, std::move(image));
        runner_installed_ = true;
    }
    body_ = std::move(body);
    device_->wait_process(device_->start(kRunner));
}

DeviceTest::DeviceTest() : DeviceTest(false) {}

DeviceTest::DeviceTest(bool standins) : standins_(standins) {
    config_.root = root_.path() / "device";
    config_.virtual_clock = true;
    config_.auto_advance = true;
    config_.sync_writes = false;
    boot();
}

void DeviceTest::boot() {
    device_ = std::make_unique<ce::Device>(config_);
    if (standins_) ce::standins::boot(*device_);
}

// Shuts the device down in the destructor body, before root_ deletes the folder it runs over.
DeviceTest::~DeviceTest() { device_.reset(); }

void DeviceTest::install(std::u16string_view path, std::function<int(std::u16string_view)> body) {
    ce::ProgramImage image;
    image.entry = [body = std::move(body)](ce::Instance, std::u16string_view cmd, int) { return body(cmd); };
    device_->install_program(path, std::move(image));
}

ce::DWORD DeviceTest::spawn(std::function<void()> body) {
    // programs_ is never reset, even by reboot, so each body gets a new path: \Tests\test1.exe,
    // then \Tests\test2.exe, and so on.
    std::u16string path = u"\\Tests\\test" + ce::from_utf8(std::to_string(++programs_)) + u".exe";
    install(path, [body = std::move(body)](std::u16string_view) {
        body();
        return 0;
    });
    return device_->start(path);
}

ce::DWORD DeviceTest::run(std::function<void()> body) {
    ce::DWORD pid = spawn(std::move(body));
    EXPECT_NE(pid, 0u);
    // A failed start counts as a non-fatal failure and returns -1 without waiting.
    return pid ? device_->wait_process(pid) : ce::DWORD(-1);
}

void DeviceTest::reboot() {
    // The old device is destroyed before the new one boots over the same root, with config_ as it
    // stands now.
    device_.reset();
    boot();
}

ce::ScreenCapture DeviceTest::shot(const char* name) {
    // Waits first so the capture shows the screen after pending work has been drawn.
    device_->wait_idle();
    if (const char* dir = std::getenv("KL_SCREENSHOT_DIR")) {
        std::string error;
        EXPECT_TRUE(ce::save_screenshot(*device_, std::filesystem::path(dir) / name, &error)) << error;
    }
    return ce::capture_screen(*device_);
}

std::vector<std::string> DeviceTest::trace_events() {
    std::vector<std::string> out;
    for (const auto& line : trace()) {
        auto first = line.find(' ');
        // Keeps everything after the second space: "120 7 open x" becomes "open x".
        auto second = line.find(' ', first + 1);
        out.push_back(line.substr(second + 1));
    }
    return out;
}

std::vector<std::string> DeviceTest::trace_events(std::string_view prefix) {
    std::vector<std::string> out;
    for (std::string& event : trace_events())
        if (event.starts_with(prefix)) out.push_back(std::move(event));
    return out;
}

::testing::AssertionResult near(std::uint32_t got, std::uint32_t want) {
    // Compares the low three bytes one at a time: 0x10 against 0x18 passes with a difference of 8,
    // while 0x10 against 0x19 fails.
    for (int shift : {0, 8, 16}) {
        const int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
        if (std::abs(a - b) > 8)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kltest
