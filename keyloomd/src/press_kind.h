// The kind of a press (tap or hold) of a button that has no fixed kind: measured by
// watching the key until it is released or the hold time has passed.
#pragma once

#include "ce/types.h"

namespace keyloomd {

// A key still down after more than this many milliseconds is held.
inline constexpr ce::DWORD kHoldThresholdMs = 400;

// Polls the key without sleeping, so a release is seen at once: kPressTap when it is
// up (also when it was never down), kPressHold past the threshold.
ce::DWORD MeasurePress(ce::DWORD code);

}  // namespace keyloomd
