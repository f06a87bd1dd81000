// The touch hook's state, one per process: shared by the sample callback and the
// hooking and calibration steps.
#pragma once

#include <atomic>
#include <optional>

#include "ce/kernel.h"
#include "ce/touch.h"
#include "touch_hook.h"

struct TouchState {
    ce::HMODULE driver = 0;
    bool driver_loaded = false;
    // Held while a callback reaches the listener, and by whoever changes it.
    ce::CriticalSection guard;
    std::atomic<TouchListener*> listener{nullptr};
    // Written by the driver's thread only.
    ce::POINT last_sample{0, 0};
    ce::POINT last_down{-1, -1};
    bool pen_down = false;
    // The stored touch points last read whole: a later calibration whose stored text
    // has become unreadable uses them, since the panel is the same panel.
    std::optional<CalibrationPoints> touch_points;
    // Written before the monitor starts.
    int hook_result = 0;
    ce::TouchSampleProc callback = nullptr;
};

TouchState& touch_state();
