// The one conversion of a screen pixel to the platform's absolute stylus units
// (0..65535 over the screen), shared by the stylus action kinds and the macro recorder.
// It is the exact inverse of the device's own mapping of units back to pixels, so a
// point taken on the screen plays back on that very pixel.
#pragma once

#include <cstdint>

#include "ce/types.h"

namespace engine {

namespace stylus {

// p x (65535 / extent), the division first: the device maps v back to v / (65535 / n),
// which gives p again. Kept within 0..65535, so no stored point can overflow it; 0 for
// an axis without pixels.
ce::DWORD AbsoluteUnits(std::int64_t pixel, int extent);

// mouse_event with MOUSEEVENTF_ABSOLUTE added, at the screen pixel (x, y) scaled by the
// screen's size now (it changes with the orientation).
void SendAt(ce::DWORD flags, std::int64_t x, std::int64_t y);

}  // namespace stylus

}  // namespace engine
