// Switching the resident program (buttons.exe) on and off: the steps that the
// configuration program, the applet's tool-set page and the install hooks share. Each
// caller gives its own column: where its install folder is recorded, whether it may
// create the keys it writes, how it closes the resident copy, and the order of the
// on-steps. Recording the state and asking for a soft reset stay with the callers.
#pragma once

#include <functional>
#include <string_view>

#include "ce/types.h"

namespace engine {

struct ResidentSwitchColumn {
    // HKLM SOFTWARE\Apps\<product_key> "InstallDir" is where buttons.exe is started from.
    std::u16string_view product_key;
    // Create the ControlPanel keys when missing (else a missing key is left alone).
    bool create_keys = false;
    // Closes the running resident copy.
    std::function<void()> close;
    // Show the suite's applet before starting the program (else after).
    bool applet_before_start = false;
};

// On: starts buttons.exe from the install folder (nothing when it is not known), shows
// the suite's Buttons applet and hides the platform's.
// Off: deletes the start-up shortcut, closes the resident copy, shows the platform's
// Buttons entry and hides the suite's. When no resident copy was running, the
// platform's button commands are put back here, since no copy will do it on its way
// out.
void SwitchResident(bool on, const ResidentSwitchColumn& column);

// The resident program's single-copy mutex.
inline constexpr char16_t kResidentMutexName[] = u"94B186E2-6C18-4317-B199-565C3FE530D5";

// The window the resident program records ("resident HWND") while a resident copy
// runs: its mutex exists and the window belongs to a process running buttons.exe.
// 0 otherwise: a value left behind may name any other program's window.
ce::HWND RunningResidentWindow();
bool ResidentRunning();

// Asks the platform for a soft reset.
void SoftReset();

}  // namespace engine
