// Reference figures measured on plain host threads, for the device's own round trips
// to be compared with in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace baseline {

// One round trip between two host threads over a mutex and a condition variable.
inline void ConditionVariableRoundTrip(benchmark::State& state) {
    std::mutex mu;
    std::condition_variable cv;
    int turn = 0;  // 0: the caller's, 1: the peer's, 2: stop
    std::thread peer([&] {
        std::unique_lock lk(mu);
        for (;;) {
            cv.wait(lk, [&] { return turn != 0; });
            if (turn == 2) return;
            turn = 0;
            cv.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock lk(mu);
        turn = 1;
        cv.notify_all();
        cv.wait(lk, [&] { return turn == 0; });
    }
    {
        std::lock_guard lk(mu);
        turn = 2;
        cv.notify_all();
    }
    peer.join();
    state.SetItemsProcessed(state.iterations());
}

}  // namespace baseline
