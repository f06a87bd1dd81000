// Seconds of the tick count since the last restart: how long a start-up or a showing
// has taken.
#pragma once

#include "ce/kernel.h"

namespace skinner {

class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart() { start_ = now(); }
    double elapsed() const { return now() - start_; }
    // The seconds since the last restart, restarting.
    double lap() {
        const double at = now();
        const double seconds = at - start_;
        start_ = at;
        return seconds;
    }

private:
    static double now() { return ce::get_tick_count() * 0.001; }
    double start_ = 0;
};

}  // namespace skinner
