// The resident window: an invisible modal dialog whose loop is the resident
// program's main loop. It records its handle for the copies that start later, takes
// their presses (WM_HOTKEY), reloads on the settings notification, follows the
// screen's orientation and ends on WM_CLOSE.
#pragma once

#include "ce/dialog.h"

namespace keyloomd {

struct ResidentDialog {
    // The dialog resource: no controls, no caption, never shown.
    static ce::DialogTemplate Template();
    // The init parameter is the key code the program was started with.
    static ce::BOOL Proc(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
};

}  // namespace keyloomd
