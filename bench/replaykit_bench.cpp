// Macro playback on the real clock: the recorder plays a 100-tap macro with pauses of
// 25-60 ms, and each stylus-down line is stamped on the host's steady clock as the
// device writes it. Beside it, a plain host loop stamps and sleeps the same pauses.
// Reported per tap: the mean, p95 and largest |played gap - recorded pause|, and the
// last tap's drift from the recorded schedule (each sleep's overshoot adds up).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce/device.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/standins.h"
#include "replaykit/macro_file.h"
#include "replaykit/replaykit.h"
#include "testing/device_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTaps = 100;

// 25..60 ms, spread over the range.
std::uint32_t pause_after(int tap) { return 25 + std::uint32_t(tap * 7 % 36); }

MacroRecording bench_macro() {
    MacroRecording macro;  // no target: playback starts after its settling pause
    for (int i = 0; i < kTaps; ++i) {
        macro.events.push_back(TapEvent{20 + i % 200, 40, 3});
        macro.events.push_back(TapEvent{20 + i % 200, 40, 1});
        macro.events.push_back(DelayEvent{pause_after(i)});
    }
    return macro;
}

class Stamps {
public:
    void see(const std::string& line) {
        if (line.find(" mouse-down ") == std::string::npos) return;
        const auto now = Clock::now();
        std::lock_guard lk(mu_);
        stamps_.push_back(now);
    }
    std::vector<Clock::time_point> take() {
        std::lock_guard lk(mu_);
        return std::exchange(stamps_, {});
    }

private:
    std::mutex mu_;
    std::vector<Clock::time_point> stamps_;
};

// Errors of one run, in ms: per tap |gap - pause|, and the last tap's drift.
struct Timing {
    std::vector<double> errors;
    std::vector<double> drifts;

    void add(const std::vector<Clock::time_point>& stamps) {
        double recorded = 0;
        for (std::size_t i = 1; i < stamps.size(); ++i) {
            const double gap = std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count();
            errors.push_back(std::abs(gap - pause_after(int(i - 1))));
            recorded += pause_after(int(i - 1));
        }
        if (!stamps.empty())
            drifts.push_back(std::chrono::duration<double, std::milli>(stamps.back() - stamps.front()).count() -
                             recorded);
    }
    void report(benchmark::State& state) {
        if (errors.empty()) return;
        std::sort(errors.begin(), errors.end());
        double sum = 0;
        for (double e : errors) sum += e;
        state.counters["mean_ms"] = sum / double(errors.size());
        state.counters["p95_ms"] = errors[errors.size() * 95 / 100];
        state.counters["max_ms"] = errors.back();
        double drift = 0;
        for (double d : drifts) drift += d;
        state.counters["last_drift_ms"] = drift / double(drifts.size());
    }
};

void PlaybackByRecorder(benchmark::State& state) {
    kltest::TempDir dir;
    ce::DeviceConfig config;
    config.root = dir.path() / "device";
    auto device = std::make_unique<ce::Device>(config);
    ce::standins::boot(*device);
    replaykit::install(*device);
    {
        ce::HostScope scope(*device);
        const auto bytes = *WriteMacroFile(bench_macro());
        const ce::HANDLE file = ce::create_file(u"\\Program Files\\KORU\\Replaykit\\bench.rkm", ce::GENERIC_WRITE, 0,
                                                ce::CREATE_ALWAYS, ce::FILE_ATTRIBUTE_HIDDEN);
        ce::DWORD written = 0;
        ce::write_file(file, bytes.data(), ce::DWORD(bytes.size()), &written);
        ce::close_handle(file);
    }
    device->wait_idle();
    Stamps stamps;
    device->set_trace_sink([&](const std::string& line) { stamps.see(line); });
    Timing timing;
    for (auto _ : state) {
        const auto start = Clock::now();
        device->wait_process(device->start(replaykit::kProgramPath, u"\"bench\""));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const auto seen = stamps.take();
        if (seen.size() != kTaps) {
            state.SkipWithError("the macro did not play whole");
            break;
        }
        timing.add(seen);
    }
    device->set_trace_sink({});
    timing.report(state);
}

// What a user would otherwise write: stamp, then sleep the pause, on a host thread.
void PlaybackByHostLoop(benchmark::State& state) {
    Timing timing;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<Clock::time_point> seen;
        for (int i = 0; i < kTaps; ++i) {
            seen.push_back(Clock::now());
            std::this_thread::sleep_for(std::chrono::milliseconds(pause_after(i)));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        timing.add(seen);
    }
    timing.report(state);
}

BENCHMARK(PlaybackByRecorder)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaybackByHostLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
