// The touch panel: where the user's hand meets the device. A touch is a point on the
// unturned (portrait) panel; its driver turns it into raw touch units by the device's
// own calibration (HKLM HARDWARE\DEVICEMAP\TOUCH "CalibrationData") and then into
// screen quarter-pixels by the calibration last set. Without a hook a touch reaches
// windows as stylus input where it was aimed; with one, samples go only to the hooking
// process's callback, on a driver thread of that process. The \Windows\touch.dll
// stand-in exports the two driver calls below.
#pragma once

#include "ce/types.h"

namespace ce {

// Sample flags: bit 0 the sample is valid, bit 1 the pen is down. x and y are screen
// quarter-pixels by the calibration set.
inline constexpr DWORD TOUCH_SAMPLE_VALID = 0x1;
inline constexpr DWORD TOUCH_SAMPLE_DOWN = 0x2;
using TouchSampleProc = BOOL (*)(DWORD flags, int x, int y);

// Hooks the panel for the calling process: the last call wins, and the hook ends with
// its process. While the pen is down a sample comes every 10 ms, then the up. Traced
// "touch-enable" and each sample "touch-sample <flags> <x> <y>". FALSE for no callback.
BOOL touch_panel_enable(TouchSampleProc callback);
// Maps raw touch units (tx, ty) onto screen pixels (sx, sy), fitted by least squares.
// Traced "touch-calibration sx,sy=tx,ty ..." for the pairs. FALSE, keeping the
// calibration in force, for fewer than three pairs or points on one line.
BOOL touch_panel_set_calibration(int count, int* sx, int* sy, int* tx, int* ty);

// The user's hand, at the screen pixel the user aims at in the current orientation
// (host threads and tests).
void touch_down(int x, int y);
void touch_move(int x, int y);
void touch_up(int x, int y);

}  // namespace ce
