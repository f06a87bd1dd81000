// The recorder's hook on the touch panel: every sample passes on to the system as
// stylus input, and each pen-down and pen-up reaches the recording while one runs. The
// panel is calibrated at hooking and again whenever the screen turns (a monitor
// thread). All state is the process's own.
#pragma once

#include "ce/touch.h"
#include "ce/types.h"
#include "replaykit/calibration_text.h"

class TouchListener {
public:
    virtual ~TouchListener() = default;
    // A pen-down or pen-up in screen pixels, on the driver's thread.
    virtual void OnTouch(int x, int y, ce::DWORD flags) = 0;
};

// Loads \Windows\touch.dll once for the process (at the program's start); never freed.
void LoadTouchDriver();

// The recording pointer. Setting it waits for a callback that is reaching the previous
// listener, so once cleared no sample reaches the recording any more.
void SetTouchListener(TouchListener* listener);

ce::BOOL TouchSampleCallback(ce::DWORD flags, int x, int y);

// Non-zero once the panel is hooked and calibrated. After a success it only answers
// again; a failure is tried afresh by the next call. The first success starts the
// orientation monitor.
int InstallTouchHook(ce::TouchSampleProc callback);
int HookTouchPanel(ce::TouchSampleProc callback);
// Calibrates for the screen as it is now, from the stored touch points, or from the
// ones last read whole when the stored text can no longer be read; 0 when none ever
// could.
int RecalibrateTouchPanel(ce::HMODULE library);
// The device's stored touch points (HKLM HARDWARE\DEVICEMAP\TOUCH "CalibrationData").
bool ReadCalibrationData(CalibrationPoints& touch);
