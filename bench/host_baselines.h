// Reference figures measured on plain host threads, for the device's own round trips
// to be compared with in the same run, and the harness that drives several senders
// at once for both.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace baseline {

using Clock = std::chrono::steady_clock;

// Times of single presses or round trips, each one the iteration's manual time or
// only recorded, with their median reported as `per_press_median_us` beside the mean
// (a few slow ones on a busy host move the mean, not the median) and the fastest.
class PressTimes {
public:
    explicit PressTimes(benchmark::State& state) : state_(state) {}
    ~PressTimes() {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        state_.counters["per_press_median_us"] = times_[times_.size() / 2] * 1e6;
        state_.counters["min_us"] = times_.front() * 1e6;
    }
    // Records one, as the iteration's time (UseManualTime).
    void add(Clock::time_point start, Clock::time_point end = Clock::now()) {
        state_.SetIterationTime(record(start, end));
    }
    double record(Clock::time_point start, Clock::time_point end) {
        const double seconds = std::chrono::duration<double>(end - start).count();
        times_.push_back(seconds);
        return seconds;
    }

private:
    benchmark::State& state_;
    std::vector<double> times_;
};

// A hand-off between host threads made the way the device makes its own: the waiter
// keeps its processor for up to 200 us (its first few microseconds looking without a
// system call, then yielding between looks) and only then sleeps on a condition
// variable; the signaller takes the lock and notifies only when someone sleeps.
class SpinThenSleep {
public:
    void signal() {
        count_.fetch_add(1);
        if (sleepers_.load() == 0) return;
        std::lock_guard lk(mu_);
        cv_.notify_all();
    }
    // Waits until signal() was called more than `seen` times in all; returns the count.
    unsigned wait_beyond(unsigned seen) {
        for (int i = 0; i < kBusyLooks && count_.load() == seen; ++i) __builtin_ia32_pause();
        const auto until = Clock::now() + std::chrono::microseconds(200);
        while (count_.load() == seen) {
            if (Clock::now() < until) {
                std::this_thread::yield();
                continue;
            }
            std::unique_lock lk(mu_);
            sleepers_.fetch_add(1);
            cv_.wait(lk, [&] { return count_.load() != seen; });
            sleepers_.fetch_sub(1);
        }
        return count_.load();
    }
    unsigned count() const { return count_.load(); }

private:
    static constexpr int kBusyLooks = 64;  // a few microseconds without a system call
    std::atomic<unsigned> count_ = 0;
    std::atomic<int> sleepers_ = 0;
    std::mutex mu_;
    std::condition_variable cv_;
};

// One round trip between two host threads, each waiting spin then sleep.
inline void FairSpinRoundTrip(benchmark::State& state) {
    SpinThenSleep there, back;
    std::atomic<bool> stop = false;
    std::thread peer([&] {
        for (unsigned seen = 0;;) {
            seen = there.wait_beyond(seen);
            if (stop) return;
            back.signal();
        }
    });
    PressTimes times(state);
    for (auto _ : state) {
        const unsigned seen = back.count();
        const auto start = Clock::now();
        there.signal();
        back.wait_beyond(seen);
        times.record(start, Clock::now());
    }
    stop = true;
    there.signal();
    peer.join();
    state.SetItemsProcessed(state.iterations());
}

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
// calling thread, each timed for the median. More: `start(body)` starts each sender thread (and returns a
// function that waits for its end); every iteration is a round in which each sender
// sends kSendsPerRound times. Items are round trips either way.
inline void SendRounds(benchmark::State& state, int senders,
                       const std::function<std::function<void()>(std::function<void()>)>& start,
                       const std::function<void()>& send) {
    if (senders == 1) {
        PressTimes times(state);
        for (auto _ : state) {
            const auto start = Clock::now();
            send();
            times.record(start, Clock::now());
        }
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
