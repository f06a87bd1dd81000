// The screen: metrics, screen DCs and their capabilities, display power and orientation.
#include <string>

#include "ce/kernel.h"
#include "system/system_area.h"

#include "gdi/dc_entry.h"

namespace ce {
using sys::SystemArea;

namespace {

// Used for the trace text. Any unknown value reads as 0.
int degrees(DWORD orientation) {
    switch (orientation) {
        case DMDO_90:
            return 90;
        case DMDO_180:
            return 180;
        case DMDO_270:
            return 270;
        default:
            return 0;
    }
}

bool valid_orientation(DWORD o) { return o == DMDO_0 || o == DMDO_90 || o == DMDO_180 || o == DMDO_270; }

// Sets the orientation; traces and broadcasts a change. Lock not held.
void apply_orientation(SystemArea& a, DWORD orientation) {
    {
        std::lock_guard lk(a.device.core().mu);
        // Setting the current orientation again traces nothing and broadcasts nothing.
        if (a.orientation == orientation) return;
        a.orientation = orientation;
        a.device.core().trace_locked(sys::caller_pid(), "display-orientation", std::to_string(degrees(orientation)));
    }
    // The broadcast is made after the scope above has dropped the device lock, so no window's
    // handling runs under it.
    sys::broadcast_setting_change(SETTINGCHANGE_ORIENTATION);
}

}  // namespace

int get_system_metrics(int index) {
    SystemArea* a = sys::current_area();
    if (!a) return 0;
    ScreenInfo s;
    {
        std::lock_guard lk(a->device.core().mu);
        // The screen state is read under the lock. Scaling uses only the profile, so it is done
        // after the lock is released.
        s = a->screen_locked();
    }
    auto px = [&](int v) { return a->scale(v); };
    // Sizes scale with the logical DPI: at 192 DPI SM_CXICON is 64. Borders and edges stay fixed,
    // and unknown indexes give 0.
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
            return s.width;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return s.height;
        case SM_CYFULLSCREEN:
            // Only one bar is taken off: 320 - 26 = 294 at 96 DPI.
            return s.height - px(sys::kBarHeight96);
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
            return px(13);
        case SM_CYCAPTION:
        case SM_CYMENU:
            return px(sys::kBarHeight96);
        case SM_CXBORDER:
        case SM_CYBORDER:
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 1;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
            return px(32);
        case SM_CXSMICON:
        case SM_CYSMICON:
            return px(16);
        case SM_CXICONSPACING:
        case SM_CYICONSPACING:
            return px(64);
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return px(4);
        case SM_MOUSEPRESENT:
        case SM_CMONITORS:
            return 1;
        case SM_DEBUG:
            return 0;
        default:
            return 0;
    }
}

int ext_escape(HDC dc, int escape, int in_size, const void* in, int out_size, void* out) {
    SystemArea* a = sys::current_area();
    if (!a) return -1;
    DeviceCore& c = a->device.core();
    std::lock_guard lk(c.mu);
    // Result is -1 for no system area, a DC that is not a handed-out screen DC, or a short buffer;
    // 0 for an escape not handled here; 1 for success.
    if (!a->dcs.count(dc)) return -1;
    switch (escape) {
        case QUERYESCSUPPORT: {
            if (!in || in_size < int(sizeof(int))) return -1;
            int asked = *static_cast<const int*>(in);
            // Yields 1 for the three escapes handled below and 0 for any other.
            return asked == QUERYESCSUPPORT || asked == SETPOWERMANAGEMENT || asked == GETPOWERMANAGEMENT;
        }
        case SETPOWERMANAGEMENT: {
            if (!in || in_size < int(sizeof(VIDEO_POWER_MANAGEMENT))) return -1;
            const auto& vpm = *static_cast<const VIDEO_POWER_MANAGEMENT*>(in);
            // Both the buffer size and the structure's own Length must cover the whole structure.
            if (vpm.Length < sizeof(VIDEO_POWER_MANAGEMENT)) return -1;
            // Any PowerState other than VideoPowerOn counts as off.
            bool on = vpm.PowerState == VideoPowerOn;
            if (on != a->power_on) {
                a->power_on = on;
                c.trace_locked(sys::caller_pid(), "display-power", on ? "on" : "off");
            }
            return 1;
        }
        case GETPOWERMANAGEMENT: {
            if (!out || out_size < int(sizeof(VIDEO_POWER_MANAGEMENT))) return -1;
            auto& vpm = *static_cast<VIDEO_POWER_MANAGEMENT*>(out);
            // The output is zeroed first, so Length and every field except PowerState read 0.
            vpm = VIDEO_POWER_MANAGEMENT{};
            vpm.PowerState = a->power_on ? VideoPowerOn : VideoPowerOff;
            return 1;
        }
        default:
            return 0;
    }
}

LONG change_display_settings_ex(const char16_t*, DEVMODE* mode, HWND, DWORD flags, void*) {
    SystemArea* a = sys::current_area();
    if (!a || !mode || mode->dmSize < sizeof(DEVMODE)) return DISP_CHANGE_BADPARAM;
    // A test only reports and changes nothing. A query for orientations returns the mask of all
    // four.
    if (flags & CDS_TEST) {
        std::lock_guard lk(a->device.core().mu);
        ScreenInfo s = a->screen_locked();
        if (mode->dmFields & DM_DISPLAYQUERYORIENTATION) {
            mode->dmDisplayOrientation = DMDO_0 | DMDO_90 | DMDO_180 | DMDO_270;
        } else {
            mode->dmDisplayOrientation = s.orientation;
            mode->dmPelsWidth = DWORD(s.width);
            mode->dmPelsHeight = DWORD(s.height);
            mode->dmBitsPerPel = DWORD(a->device.profile().bits_per_pixel);
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Flags other than CDS_RESET and CDS_UPDATEREGISTRY fail. Those two are accepted but change
    // nothing here.
    if (flags & ~(CDS_RESET | CDS_UPDATEREGISTRY)) return DISP_CHANGE_BADFLAGS;
    // A mode without the orientation field succeeds and leaves the display as it is.
    if (!(mode->dmFields & DM_DISPLAYORIENTATION)) return DISP_CHANGE_SUCCESSFUL;
    if (!valid_orientation(mode->dmDisplayOrientation)) return DISP_CHANGE_BADMODE;
    apply_orientation(*a, mode->dmDisplayOrientation);
    // The screen is read again after the change, so the repaint covers the swapped width and
    // height.
    const ScreenInfo s = screen_info(a->device);
    gdi::expose(a->device, RECT{0, 0, s.width, s.height});  // everything shows anew
    return DISP_CHANGE_SUCCESSFUL;
}

LONG set_display_orientation(Device& device, DWORD orientation) {
    HostScope scope(device);
    DEVMODE mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = orientation;
    return change_display_settings_ex(nullptr, &mode, 0, 0, nullptr);
}

}  // namespace ce
