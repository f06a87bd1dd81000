// The DC calls whose public names ce/system.h declares today for the display's
// screen DCs. They live here, in ce::gdi, until those declarations are served by
// this area; the drawing tests call them from here.
#pragma once

#include "ce/gdi.h"

namespace ce::gdi {

// A DC of the window (0: the screen), as get_window_dc.
HDC get_dc(HWND hwnd);
// Frees a DC from get_dc/get_window_dc (any DC in fact); 1 when released.
int release_dc(HWND hwnd, HDC dc);
int get_device_caps(HDC dc, int index);
// Sends WM_PAINT now when the window's update region is not empty.
BOOL update_window(HWND hwnd);
// Invalidates, with erasing, what every visible window shows inside `area` (screen
// coordinates): for the window layer when windows appear, move or go away. Call
// without the device lock held.
void expose(Device& device, const RECT& area);
// Whether `dc` is a DC of the display (screen or window), for display escapes.
bool is_display_dc(HDC dc);

}  // namespace ce::gdi
