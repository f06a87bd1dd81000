// Reference figures measured on plain host threads, for the device's own round trips
// to be compared with in the same run, and the harness that drives several senders
// at once for both.
#pragma once

#include <benchmark/benchmark.h>

#include <barrier>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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

// Sends per sender in each benchmark iteration when several senders run at once.
inline constexpr int kSendsPerRound = 64;

// Runs `send` as the benchmark's work. One sender: one send per iteration, on the
// calling thread. More: `start(body)` starts each sender thread (and returns a
// function that waits for its end); every iteration is a round in which each sender
// sends kSendsPerRound times. Items are round trips either way.
inline void SendRounds(benchmark::State& state, int senders,
                       const std::function<std::function<void()>(std::function<void()>)>& start,
                       const std::function<void()>& send) {
    if (senders == 1) {
        for (auto _ : state) send();
        state.SetItemsProcessed(state.iterations());
        return;
    }
    std::barrier round(senders + 1);
    bool stop = false;
    std::vector<std::function<void()>> ends;
    for (int i = 0; i < senders; ++i)
        ends.push_back(start([&] {
            for (;;) {
                round.arrive_and_wait();
                if (stop) return;
                for (int k = 0; k < kSendsPerRound; ++k) send();
                round.arrive_and_wait();
            }
        }));
    for (auto _ : state) {
        round.arrive_and_wait();
        round.arrive_and_wait();
    }
    stop = true;
    round.arrive_and_wait();
    for (auto& end : ends) end();
    state.SetItemsProcessed(state.iterations() * senders * kSendsPerRound);
}

// The host shape of a cross-thread send: senders queue a request for one receiver
// thread and wait for its answer.
inline void SendReference(benchmark::State& state) {
    struct Request {
        bool done = false;
        std::condition_variable cv;
    };
    std::mutex mu;
    std::condition_variable cv;
    std::deque<Request*> queue;
    bool stop = false;
    std::thread receiver([&] {
        std::unique_lock lk(mu);
        for (;;) {
            cv.wait(lk, [&] { return !queue.empty() || stop; });
            if (queue.empty()) return;
            Request* r = queue.front();
            queue.pop_front();
            r->done = true;
            r->cv.notify_one();
        }
    });
    SendRounds(
        state, int(state.range(0)),
        [](std::function<void()> body) {
            auto t = std::make_shared<std::thread>(std::move(body));
            return [t] { t->join(); };
        },
        [&] {
            Request r;
            std::unique_lock lk(mu);
            queue.push_back(&r);
            cv.notify_one();
            r.cv.wait(lk, [&] { return r.done; });
        });
    {
        std::lock_guard lk(mu);
        stop = true;
        cv.notify_one();
    }
    receiver.join();
}

}  // namespace baseline
