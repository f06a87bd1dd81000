#include "press_kind.h"

#include "ce/input.h"
#include "ce/kernel.h"
#include "engine/app_settings.h"

using engine::kPressHold;
using engine::kPressTap;

namespace keyloomd {

ce::DWORD MeasurePress(ce::DWORD code) {
    // A code beyond the virtual keys is never down: it reads as a tap.
    const int vk = code <= 0xFF ? int(code) : -1;
    const ce::DWORD start = ce::get_tick_count();
    for (;;) {
        // The key before the time: a button already released is a tap.
        if (!(ce::get_async_key_state(vk) & 0x8000)) return kPressTap;
        if (ce::get_tick_count() - start > kHoldThresholdMs) return kPressHold;
    }
}

}  // namespace keyloomd
