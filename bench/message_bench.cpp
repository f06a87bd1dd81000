// Message round trips on the emulated device: post + get on one thread, a send to
// a window of the same thread (a direct call), and a send to another process's
// window (queued, handled there, answered). Baselines: the same shapes built on a
// plain mutex-guarded queue and on a condition-variable hand-off between host threads.
#include <benchmark/benchmark.h>

#include "host_baselines.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

LRESULT echo_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) return LRESULT(w + 1);
    if (m == WM_DESTROY) post_quit_message(0);
    return def_window_proc(h, m, w, l);
}

HWND make_echo_window() {
    WNDCLASS wc;
    wc.lpfnWndProc = echo_proc;
    wc.lpszClassName = u"Echo";
    register_class(&wc);
    return create_window_ex(0, u"Echo", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// Runs `body` as the entry of a program on a fresh device (real clock) and waits.
void on_device(std::function<void(Device&)> install_more, std::function<void()> body, bool one_core = false) {
    kltest::TempDir dir;
    DeviceConfig config;
    config.root = dir.path() / "device";
    config.one_core = one_core;
    Device device(config);
    install_more(device);
    ProgramImage image;
    image.entry = [&body](Instance, std::u16string_view, int) {
        body();
        return 0;
    };
    device.install_program(u"\\bench.exe", std::move(image));
    device.wait_process(device.start(u"\\bench.exe"));
}

void BM_PostGet(benchmark::State& state) {
    on_device([](Device&) {},
              [&state] {
                  HWND h = make_echo_window();
                  MSG msg;
                  for (auto _ : state) {
                      post_message(h, WM_USER, 1, 0);
                      get_message(&msg, 0, 0, 0);
                      benchmark::DoNotOptimize(msg.wParam);
                  }
              });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostGet)->UseRealTime();

void BM_SendSameThread(benchmark::State& state) {
    on_device([](Device&) {},
              [&state] {
                  HWND h = make_echo_window();
                  for (auto _ : state) benchmark::DoNotOptimize(send_message(h, WM_USER, 1, 0));
              });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendSameThread)->UseRealTime();

// A send to another process's window, from one thread or from several at once.
void SendCrossProcess(benchmark::State& state, bool one_core) {
    HWND server = 0;
    on_device(
        [&server](Device& d) {
            ProgramImage image;
            image.entry = [&server](Instance, std::u16string_view, int) {
                server = make_echo_window();
                set_event(create_event(TRUE, FALSE, u"EchoReady"));
                MSG msg;
                while (get_message(&msg, 0, 0, 0) > 0) dispatch_message(&msg);
                return 0;
            };
            d.install_program(u"\\server.exe", std::move(image));
            d.start(u"\\server.exe");
        },
        [&] {
            wait_for_single_object(create_event(TRUE, FALSE, u"EchoReady"), INFINITE);
            baseline::SendRounds(
                state, int(state.range(0)),
                [](std::function<void()> body) {
                    HANDLE t = create_thread([body = std::move(body)] {
                        body();
                        return DWORD(0);
                    });
                    return std::function<void()>([t] { wait_for_single_object(t, INFINITE); });
                },
                [&] { benchmark::DoNotOptimize(send_message(server, WM_USER, 1, 0)); });
            post_message(server, WM_CLOSE, 0, 0);
        },
        one_core);
}
void BM_SendCrossProcess(benchmark::State& state) { SendCrossProcess(state, false); }
BENCHMARK(BM_SendCrossProcess)->Arg(1)->Arg(16)->UseRealTime();
// The same with the device's host threads kept on one processor.
void BM_SendCrossProcessOneCore(benchmark::State& state) { SendCrossProcess(state, true); }
BENCHMARK(BM_SendCrossProcessOneCore)->Arg(1)->Arg(16)->UseRealTime();
BENCHMARK(baseline::SendReference)->Name("BM_SendReference")->Arg(1)->Arg(16)->UseRealTime();
// The floor of a cross-process send made the device's way: both sides spin, then sleep.
BENCHMARK(baseline::FairSpinRoundTrip)->Name("BM_FairSpinRoundTrip")->UseRealTime();

// ---- baselines

void BM_StdQueuePushPop(benchmark::State& state) {
    std::mutex mu;
    std::deque<std::pair<unsigned, std::uintptr_t>> q;
    for (auto _ : state) {
        {
            std::lock_guard lk(mu);
            q.emplace_back(WM_USER, 1);
        }
        std::lock_guard lk(mu);
        benchmark::DoNotOptimize(q.front());
        q.pop_front();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdQueuePushPop);

BENCHMARK(baseline::ConditionVariableRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
