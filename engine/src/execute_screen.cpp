// Execute steps of the kinds that act on the screen: display power, rotation, and
// the taps on the screen's corners (the OK/close button and the two soft keys).
#include "builtin_actions.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/system.h"
#include "execute_steps.h"

namespace engine {

namespace {

constexpr ce::DWORD kCornerTapMs = 200;

// What the next display press does when the display cannot say whether it is on; the
// resident program starts with the display on.
struct DisplaySwitch {
    bool next_turns_off = true;
};
constexpr ce::ProcessLocal<DisplaySwitch> display_switch;

}  // namespace

template <>
void DisplayOnOffAction::Execute() {
    DisplaySwitch& state = display_switch.get();
    const ce::HDC dc = ce::get_dc(0);
    // The display's own state comes first: it may have been switched since the last
    // press (by a resident copy that has ended since, or by another program), and a
    // press must never leave a dark display dark.
    ce::VIDEO_POWER_MANAGEMENT now;
    if (ce::ext_escape(dc, ce::GETPOWERMANAGEMENT, 0, nullptr, sizeof(now), &now) > 0)
        state.next_turns_off = now.PowerState == ce::VideoPowerOn;
    ce::VIDEO_POWER_MANAGEMENT power;
    power.PowerState = state.next_turns_off ? ce::VideoPowerOff : ce::VideoPowerOn;
    ce::ext_escape(dc, ce::SETPOWERMANAGEMENT, sizeof(power), &power, 0, nullptr);
    ce::release_dc(0, dc);
    state.next_turns_off = !state.next_turns_off;
}

// Portrait turns to landscape (90 degrees) and back; an upside-down screen stays so.
template <>
void RotateScreenAction::Execute() {
    const ce::HMODULE core = ce::load_library(u"coredll.dll");
    if (!core) return;
    if (auto change = reinterpret_cast<ce::ChangeDisplaySettingsExProc>(
            ce::get_proc_address(core, "ChangeDisplaySettingsEx"))) {
        ce::DEVMODE mode;
        mode.dmFields = ce::DM_DISPLAYORIENTATION;
        if (change(nullptr, &mode, 0, ce::CDS_TEST, nullptr) == ce::DISP_CHANGE_SUCCESSFUL) {
            if (mode.dmDisplayOrientation == ce::DMDO_0)
                mode.dmDisplayOrientation = ce::DMDO_90;
            else if (mode.dmDisplayOrientation == ce::DMDO_90 || mode.dmDisplayOrientation == ce::DMDO_270)
                mode.dmDisplayOrientation = ce::DMDO_0;
            mode.dmFields = ce::DM_DISPLAYORIENTATION;
            change(nullptr, &mode, 0, 0, nullptr);
        }
    }
    ce::free_library(core);
}

template <>
void OkCloseAction::Execute() {
    const execute::Resolution screen = execute::ScreenResolution();
    execute::TapAt(screen.width - 12, 12, kCornerTapMs);
}

template <>
void SoftKeyLeftAction::Execute() {
    const execute::Resolution screen = execute::ScreenResolution();
    execute::TapAt(0, screen.height, kCornerTapMs);
}

template <>
void SoftKeyRightAction::Execute() {
    const execute::Resolution screen = execute::ScreenResolution();
    execute::TapAt(screen.width, screen.height, kCornerTapMs);
}

}  // namespace engine
