// The emulated device: one object holds every device-wide service (clock, trace,
// processes, kernel objects, registry, files, windows, screen). Areas keep their
// own state in a DeviceArea reached through Device::area<T>().
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ce/module.h"
#include "ce/types.h"

namespace ce {

struct StorageCard {
    std::u16string name;  // folder name under the root, e.g. u"Storage Card"
};

// What kind of handheld the device pretends to be.
struct PlatformProfile {
    enum class Platform { PocketPC, Smartphone };
    Platform platform = Platform::PocketPC;
    DWORD os_major = 5, os_minor = 1, os_build = 1700;
    std::u16string oem_info = u"Koru Emulated Handheld";
    int screen_width = 240, screen_height = 320;  // portrait, orientation 0
    int bits_per_pixel = 16;
    int logical_dpi = 96;
    std::vector<StorageCard> storage_cards = {{u"Storage Card"}};
    std::u16string my_documents = u"\\My Documents";  // CSIDL_PERSONAL; may lie on a card
    int time_zone_bias_minutes = 0;                   // UTC = local + bias, as the platform defines it
    std::uint64_t free_space_bytes = 64ull * 1024 * 1024;
    // The user's own date and time pictures; an empty one keeps the locale's.
    struct LocaleFormats {
        std::u16string short_date, long_date, time;
    } locale_formats;
};

struct DeviceConfig {
    std::filesystem::path root;  // host folder that holds the device's files and registry
    bool virtual_clock = false;
    // Virtual clock only: when every emulated thread is blocked, jump to the next due
    // sleep, timeout or scheduled event (tests). The host advances time itself instead.
    bool auto_advance = true;
    std::uint32_t tick_start = 0;                        // get_tick_count at boot
    std::int64_t virtual_start_unix_ms = 1798761600000;  // 2027-01-01 00:00 UTC
    // Real clock: every host thread of the device runs on one processor (the first the
    // process may use), so hand-offs between emulated threads never wait for another
    // processor to wake. For latency runs; off by default.
    bool one_core = false;
    PlatformProfile profile;
    // Sync the files that hold the device's state (registry, attributes) to the disk
    // as they are written. Tests may turn it off for speed: the files are still written
    // at every idle point, only a host crash could lose them.
    bool sync_writes = true;
    // Keep the trace for trace_lines (a trace sink sees every line either way). Hosts
    // that start processes without end and never read it (fuzzing) turn it off.
    bool keep_trace = true;
    // Sees every trace line from boot on (set_trace_sink replaces it).
    std::function<void(const std::string&)> trace_sink;
    // Told at once what the device's user must know: a damaged file kept aside, a save
    // that failed (`failure`). Each report is traced as well.
    std::function<void(const std::string& message, bool failure)> report;
};

// Thrown by Device's constructor when the device cannot boot: its root cannot be made
// or written, or a file of its state cannot be read (for another reason than damage,
// which is reported and kept aside instead).
class BootError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The device clock's top, in milliseconds since boot (about 139 years): no time,
// deadline or hold may reach it, so sums of times never wrap.
inline constexpr std::uint64_t kDeviceClockTop = std::uint64_t(1) << 42;

class Process;
class Thread;
struct DeviceCore;

// Per-area device state. Areas register hooks for the device's lifecycle.
class DeviceArea {
public:
    virtual ~DeviceArea() = default;
    // Called with no lock held, in the context of the ending thread.
    virtual void on_thread_end(Thread&) {}
    virtual void on_process_end(Process&) {}
    // Called at each idle point of the device (no emulated thread running) with the
    // device lock held: takes what changed since the last one and returns the work that
    // writes it to disk, run once the lock is released (empty: nothing to write).
    virtual std::function<void()> on_idle() { return {}; }
    virtual void on_shutdown() {}
};

class Device {
public:
    explicit Device(DeviceConfig config);
    ~Device();  // shuts down if still running
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const DeviceConfig& config() const;
    PlatformProfile& profile();

    // Ends every process, runs the areas' shutdown hooks (the registry is saved).
    void shutdown();

    // Modules. The path is a device path; a placeholder file is put there.
    void install_program(std::u16string_view path, ProgramImage image);
    void install_dll(std::u16string_view path, DllImage image);

    // Starts a process from outside any emulated thread (host, tests). Returns its pid,
    // 0 on failure (traced as start-failed).
    DWORD start(std::u16string_view path, std::u16string_view command_line = u"");
    // Waits (host side) until the process has ended; returns its exit code.
    DWORD wait_process(DWORD pid);
    bool is_running(DWORD pid);

    // Clock.
    std::uint64_t now_ms();  // device milliseconds since boot
    // Virtual clock: move time forward by ms, stopping at each due deadline and letting
    // the device go idle after each. Real clock: sleeps.
    void advance(std::uint64_t ms);
    // Blocks the calling host thread until every emulated thread is blocked, then has
    // the areas write what changed to disk.
    void wait_idle();
    // Virtual clock: the calling host thread acts alone on the device until
    // release_turn; emulated threads it wakes meanwhile wait their turn, so what the
    // host does lands in the same order on every run. wait_idle and advance hand the
    // turn back while they wait. No-ops on the real clock.
    void take_turn();
    void release_turn();
    // Runs fn at device time `at_ms` (virtual: when the clock passes it; real: from a
    // service thread). Used for scripted key releases.
    void schedule(std::uint64_t at_ms, std::function<void()> fn);

    // Trace: "<ms> <pid> <event> <details>".
    void trace(DWORD pid, std::string_view event, std::string_view details);
    std::vector<std::string> trace_lines();
    void set_trace_sink(std::function<void(const std::string&)> sink);
    // Tells the user (DeviceConfig::report) and traces "<event> <message>".
    void report(std::string_view event, const std::string& message, bool failure);

    // Typed area state, created on first use and kept until the device is destroyed.
    template <class T>
    T& area() {
        if (DeviceArea* made = find_area(typeid(T).name())) return static_cast<T&>(*made);
        return static_cast<T&>(area_slot(typeid(T).name(), [this] { return std::make_unique<T>(*this); }));
    }

    DeviceCore& core();

    // The device of the calling emulated thread or HostScope; nullptr otherwise.
    static Device* current();
    // Device clock as wall-clock time: milliseconds since 1970-01-01 UTC.
    std::int64_t unix_time_ms();

private:
    // The area made for `key`, found without taking a lock (every call of the device
    // looks one up); nullptr before it is made.
    DeviceArea* find_area(const char* key) const;
    DeviceArea& area_slot(const char* key, const std::function<std::unique_ptr<DeviceArea>()>& make);
    std::unique_ptr<DeviceCore> core_;
};

// Lets a host thread (the device host, a test) call the device's registry, file
// and other process-free services. Functions that need a process fail there.
class HostScope {
public:
    explicit HostScope(Device& device);
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

private:
    Device* previous_;
};

}  // namespace ce
