// The whole press road on the real clock: a second buttons.exe starts with a key
// code, hands it to the resident copy, which picks the action of a button with a
// fixed press kind and runs it. Measured to the action's own trace line (the program
// it starts) and to the end of the second copy (the hand-over done), beside host
// threads doing the road's two hand-offs: back to back, and at a human pace (1, 10 and
// 100 ms between presses, when every thread of the road has gone to sleep).
#include <benchmark/benchmark.h>

#include "host_baselines.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ce/device.h"
#include "ce/registry.h"
#include "ce/standins.h"
#include "keyloomd/keyloomd.h"
#include "padkit/padkit_client.h"
#include "suite/install.h"
#include "testing/device_fixture.h"
#include "utility/language_table.h"

namespace {

using baseline::Clock;
using baseline::PressTimes;

// A fixed count of presses per run, the same for the road and its reference.
constexpr benchmark::IterationCount kPresses = 300;

// Presses of a paced run: fewer at long pauses, so that a whole run stays short.
benchmark::IterationCount paced_presses(int pause_ms) { return std::clamp(3000 / pause_ms, 30, 300); }
void pause_between(benchmark::State& state) { std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0))); }

// Counts trace lines that end with a given text, stamped when the device writes them
// (the sink runs where the line is written), for a waiting host thread.
class TraceWatch {
public:
    explicit TraceWatch(std::string suffix) : suffix_(std::move(suffix)) {}
    void see(const std::string& line) {
        if (!line.ends_with(suffix_)) return;
        const auto now = Clock::now();
        std::lock_guard lk(mu_);
        ++count_;
        stamp_ = now;
        cv_.notify_all();
    }
    int count() {
        std::lock_guard lk(mu_);
        return count_;
    }
    // The stamp of the line after the first `count`; nullopt when none came in time.
    std::optional<Clock::time_point> wait_beyond(int count, std::chrono::milliseconds limit) {
        std::unique_lock lk(mu_);
        if (!cv_.wait_for(lk, limit, [&] { return count_ > count; })) return std::nullopt;
        return stamp_;
    }

private:
    std::string suffix_;
    std::mutex mu_;
    std::condition_variable cv_;
    int count_ = 0;
    Clock::time_point stamp_;
};

// A booted device on the real clock with the suite installed and resident, and
// button 0xC1 fixed to taps, so the road has no measuring poll.
struct PressDevice {
    kltest::TempDir dir;
    std::unique_ptr<ce::Device> device;
    TraceWatch action{" start \\Windows\\calendar.exe"};

    explicit PressDevice(bool one_core = false) {
        ce::DeviceConfig config;
        config.root = dir.path() / "device";
        config.one_core = one_core;
        device = std::make_unique<ce::Device>(config);
        ce::standins::boot(*device);
        suite::install(*device);
        device->start(keyloomd::kProgramPath);
        device->wait_idle();
        {
            ce::HostScope scope(*device);
            ce::HKEY key = 0;
            ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom\\Information\\193", 0, &key);
            const ce::DWORD tap = 1;
            ce::reg_set_value_ex(key, u"event type", ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&tap), 4);
            ce::reg_close_key(key);
        }
        padkit::notify_from_helper_process(*device, 0, 0);
        device->wait_idle();
        device->set_trace_sink([this](const std::string& line) { action.see(line); });
    }
    ~PressDevice() { device->set_trace_sink({}); }
};

// From the start of the second copy to the action's trace line; `paced`: with the
// pause of the benchmark's argument before each press.
void PressRoad(benchmark::State& state, PressDevice& d, bool paced) {
    PressTimes times(state);
    for (auto _ : state) {
        if (paced) pause_between(state);
        const int seen = d.action.count();
        const auto start = Clock::now();
        const ce::DWORD pid = d.device->start(keyloomd::kProgramPath, u"c1");
        const auto written = d.action.wait_beyond(seen, std::chrono::seconds(2));
        if (!written) {
            state.SkipWithError("the action left no trace line");
            d.device->wait_process(pid);
            break;
        }
        times.add(start, *written);
        d.device->wait_process(pid);
        d.device->wait_idle();
    }
}

// The host's floor for the same road: a new host thread hands the press to a waiting
// thread, which hands the result back to the caller.
void PressRoadReference(benchmark::State& state) {
    std::mutex mu;
    std::condition_variable resident_cv, caller_cv;
    int pressed = 0, done = 0;
    bool stop = false;
    std::thread resident([&] {
        std::unique_lock lk(mu);
        for (int handled = 0;;) {
            resident_cv.wait(lk, [&] { return pressed > handled || stop; });
            if (stop) return;
            handled = pressed;
            done = handled;
            caller_cv.notify_one();
        }
    });
    PressTimes times(state);
    int sent = 0;
    for (auto _ : state) {
        ++sent;
        const auto start = Clock::now();
        std::thread second([&] {
            std::lock_guard lk(mu);
            ++pressed;
            resident_cv.notify_one();
        });
        {
            std::unique_lock lk(mu);
            caller_cv.wait(lk, [&] { return done == sent; });
        }
        times.add(start);
        second.join();
    }
    {
        std::lock_guard lk(mu);
        stop = true;
        resident_cv.notify_one();
    }
    resident.join();
}

// The same road's floor as the device takes it: a pooled host thread (the second
// copy's start) hands the press to the resident thread, every wait spinning, then
// sleeping; timed to the moment the resident has the press, as the road is to its
// action's trace line.
void FairPressRoadReference(benchmark::State& state, bool paced) {
    baseline::SpinThenSleep start, press, handled;
    std::atomic<bool> stop = false;
    Clock::time_point pressed_at;  // written by the resident before `handled`
    std::thread pooled([&] {
        for (unsigned seen = 0;;) {
            seen = start.wait_beyond(seen);
            if (stop) return;
            press.signal();
        }
    });
    std::thread resident([&] {
        for (unsigned seen = 0;;) {
            seen = press.wait_beyond(seen);
            if (stop) return;
            pressed_at = Clock::now();
            handled.signal();
        }
    });
    PressTimes times(state);
    for (auto _ : state) {
        if (paced) pause_between(state);
        const unsigned seen = handled.count();
        const auto begin = Clock::now();
        start.signal();
        handled.wait_beyond(seen);
        times.add(begin, pressed_at);
    }
    stop = true;
    start.signal();
    press.signal();
    pooled.join();
    resident.join();
}

void PressRoadToHandOver(benchmark::State& state, PressDevice& d) {
    PressTimes times(state);
    for (auto _ : state) {
        const auto start = Clock::now();
        const ce::DWORD pid = d.device->start(keyloomd::kProgramPath, u"c1");
        d.device->wait_process(pid);
        times.add(start);
        d.device->wait_idle();
    }
}

// What every start of buttons.exe pays in the shared DLL's attach for its language
// table, beyond the mapping of the unchanged file: the suite's English.lng parsed.
void BM_LanguageTableParse(benchmark::State& state) {
    const std::string file = suite::EnglishLanguageFile();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (auto _ : state) {
        LanguageTable table;  // each start has a new one
        table.parse(bytes);
        benchmark::DoNotOptimize(table);
    }
    state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_LanguageTableParse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PressDevice device;  // one boot for the whole run
    benchmark::RegisterBenchmark("BM_PressRoad", PressRoad, std::ref(device), false)
        ->UseManualTime()
        ->Iterations(kPresses)
        ->Unit(benchmark::kMicrosecond);
    // The same with the device's host threads on one processor (DeviceConfig::one_core).
    PressDevice one_core(true);
    benchmark::RegisterBenchmark("BM_PressRoadOneCore", PressRoad, std::ref(one_core), false)
        ->UseManualTime()
        ->Iterations(kPresses)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PressRoadReference", PressRoadReference)
        ->UseManualTime()
        ->Iterations(kPresses)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FairPressRoadReference", FairPressRoadReference, false)
        ->UseManualTime()
        ->Iterations(kPresses)
        ->Unit(benchmark::kMicrosecond);
    for (int pause_ms : {1, 10, 100}) {
        benchmark::RegisterBenchmark("BM_PressRoadPaced", PressRoad, std::ref(device), true)
            ->Arg(pause_ms)
            ->UseManualTime()
            ->Iterations(paced_presses(pause_ms))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_FairPressRoadReferencePaced", FairPressRoadReference, true)
            ->Arg(pause_ms)
            ->UseManualTime()
            ->Iterations(paced_presses(pause_ms))
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_PressRoadToHandOver", PressRoadToHandOver, std::ref(device))
        ->UseManualTime()
        ->Iterations(kPresses)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
