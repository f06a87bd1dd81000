// Kernel round trips: an event signalled by one emulated thread and waited for by
// another, against the same round trip over a condition variable on host threads; and
// a critical section entered and left by one thread, against a recursive mutex.
#include <benchmark/benchmark.h>

#include <mutex>

#include "ce/device.h"
#include "ce/kernel.h"
#include "host_baselines.h"
#include "testing/device_fixture.h"

namespace {

void BM_EventPingPong(benchmark::State& state) {
    kltest::TempDir dir;
    ce::DeviceConfig config;
    config.root = dir.path() / "device";
    ce::Device device(config);
    ce::ProgramImage image;
    image.entry = [&state](ce::Instance, std::u16string_view, int) {
        ce::HANDLE ping = ce::create_event(ce::FALSE, ce::FALSE, nullptr);
        ce::HANDLE pong = ce::create_event(ce::FALSE, ce::FALSE, nullptr);
        bool stop = false;
        ce::HANDLE peer = ce::create_thread([&] {
            for (;;) {
                ce::wait_for_single_object(ping, ce::INFINITE);
                if (stop) return ce::DWORD(0);
                ce::set_event(pong);
            }
        });
        for (auto _ : state) {
            ce::set_event(ping);
            ce::wait_for_single_object(pong, ce::INFINITE);
        }
        stop = true;
        ce::set_event(ping);
        ce::wait_for_single_object(peer, ce::INFINITE);
        return 0;
    };
    device.install_program(u"\\bench.exe", std::move(image));
    device.wait_process(device.start(u"\\bench.exe"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

BENCHMARK(baseline::ConditionVariableRoundTrip)->UseRealTime();

void BM_CriticalSectionEnterLeave(benchmark::State& state) {
    kltest::run_as_program([&state] {
        ce::CriticalSection section;
        for (auto _ : state) {
            section.enter();
            section.leave();
        }
    });
}
BENCHMARK(BM_CriticalSectionEnterLeave);

void BM_RecursiveMutexLockUnlock(benchmark::State& state) {
    std::recursive_mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(BM_RecursiveMutexLockUnlock);

}  // namespace

BENCHMARK_MAIN();
