/*
 * Turns a screen pixel into the 0 to 65535 absolute units that mouse_event takes, each axis scaled
 * by that screen dimension, and sends a pen event there.
 */
#include "engine/stylus_units.h"

#include <algorithm>

#include "ce/input.h"
#include "ce/system.h"

namespace engine {

namespace stylus {

namespace {
constexpr std::int64_t kAbsoluteRange = 65535;
}

ce::DWORD AbsoluteUnits(std::int64_t pixel, int extent) {
    if (extent <= 0) return 0;
    // The step per pixel is a whole number: a width of 240 gives 273, so pixel 239 maps to 65247,
    // and a negative pixel clamps to 0.
    const std::int64_t scaled = pixel * (kAbsoluteRange / extent);
    return ce::DWORD(std::clamp<std::int64_t>(scaled, 0, kAbsoluteRange));
}

void SendAt(ce::DWORD flags, std::int64_t x, std::int64_t y) {
    const ce::DWORD dx = AbsoluteUnits(x, ce::get_system_metrics(ce::SM_CXSCREEN));
    const ce::DWORD dy = AbsoluteUnits(y, ce::get_system_metrics(ce::SM_CYSCREEN));
    ce::mouse_event(flags | ce::MOUSEEVENTF_ABSOLUTE, dx, dy, 0, 0);
}

}  // namespace stylus

}  // namespace engine
