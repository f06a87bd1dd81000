// What the drawing area offers the rest of the device besides its public calls.
#pragma once

#include "ce/gdi.h"

namespace ce::gdi {

// Invalidates, with erasing, what every visible window shows inside `area` (screen
// coordinates): for the window layer when windows appear, move or go away. Call
// without the device lock held.
void expose(Device& device, const RECT& area);
// Whether `dc` is a DC of the display (screen or window), for display escapes.
bool is_display_dc(HDC dc);

}  // namespace ce::gdi
