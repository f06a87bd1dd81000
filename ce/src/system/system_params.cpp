// OS version, system parameters, the input panel and kernel requests.
#include <algorithm>

#include "ce/kernel.h"
#include "system/system_area.h"

namespace ce {
using sys::SystemArea;

namespace {

BOOL fail(DWORD error) {
    set_last_error(error);
    return FALSE;
}

// Only a real change is traced. Its SPI_SETSIPINFO broadcast goes out after the lock is released.
void set_sip(SystemArea& a, bool show) {
    {
        std::lock_guard lk(a.device.core().mu);
        if (a.sip_shown == show) return;
        a.sip_shown = show;
        a.device.core().trace_locked(sys::caller_pid(), "sip", show ? "show" : "hide");
    }
    sys::broadcast_setting_change(SPI_SETSIPINFO);
}

// A Smartphone has no input panel: every call about it fails.
bool no_sip(const SystemArea& a) { return a.device.profile().platform == PlatformProfile::Platform::Smartphone; }

// Shared by system_parameters_info and sh_sip_info, so both give the same answers.
BOOL sip_info(SystemArea& a, UINT action, void* pv) {
    if (no_sip(a)) return fail(ERROR_NOT_SUPPORTED);
    if (!pv) return fail(ERROR_INVALID_PARAMETER);
    auto& info = *static_cast<SIPINFO*>(pv);
    if (action == SPI_SETSIPINFO) {
        // Setting reads only the SIPF_ON bit of fdwFlags, and cbSize is not checked on this path.
        set_sip(a, info.fdwFlags & SIPF_ON);
        return TRUE;
    }
    // Getting needs cbSize to match exactly.
    if (info.cbSize != sizeof(SIPINFO)) return fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lk(a.device.core().mu);
    ScreenInfo s = a.screen_locked();
    info.fdwFlags = SIPF_DOCKED | (a.sip_shown ? SIPF_ON : 0);
    // The visible desktop is the work area, minus the panel while it is shown.
    info.rcVisibleDesktop = a.work_area_locked(true);
    int bar = a.scale(sys::kBarHeight96);
    // The panel's place lies just above the bottom bar whether or not it is shown: {0,214,240,294}
    // at 96 DPI on 240x320.
    info.rcSipRect = RECT{0, s.height - bar - a.scale(sys::kSipHeight96), s.width, s.height - bar};
    info.dwImDataSize = 0;
    return TRUE;
}

}  // namespace

BOOL get_version_ex(OSVERSIONINFO* info) {
    SystemArea* a = sys::current_area();
    if (!a) return FALSE;
    // A size other than exactly OSVERSIONINFO is reported as a short buffer.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return fail(ERROR_INSUFFICIENT_BUFFER);
    const PlatformProfile& prof = a->device.profile();
    info->dwMajorVersion = prof.os_major;
    info->dwMinorVersion = prof.os_minor;
    info->dwBuildNumber = prof.os_build;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    std::fill(std::begin(info->szCSDVersion), std::end(info->szCSDVersion), u'\0');
    return TRUE;
}

BOOL system_parameters_info(UINT action, UINT param, void* pv, UINT) {
    SystemArea* a = sys::current_area();
    if (!a) return FALSE;
    const PlatformProfile& prof = a->device.profile();
    switch (action) {
        case SPI_GETOEMINFO:
            // For the text queries `param` is the buffer size in bytes.
            return sys::copy_text(prof.oem_info, pv, param) ? TRUE : fail(ERROR_INSUFFICIENT_BUFFER);
        case SPI_GETPLATFORMTYPE: {
            bool ppc = prof.platform == PlatformProfile::Platform::PocketPC;
            return sys::copy_text(ppc ? u"PocketPC" : u"SmartPhone", pv, param) ? TRUE
                                                                                : fail(ERROR_INSUFFICIENT_BUFFER);
        }
        case SPI_GETSIPINFO:
        case SPI_SETSIPINFO:
            return sip_info(*a, action, pv);
        case SPI_GETWORKAREA: {
            if (!pv) return fail(ERROR_INVALID_PARAMETER);
            std::lock_guard lk(a->device.core().mu);
            ScreenInfo s = a->screen_locked();
            *static_cast<RECT*>(pv) = RECT{0, a->scale(sys::kBarHeight96), s.width, s.height};
            return TRUE;
        }
        default:
            return fail(ERROR_INVALID_PARAMETER);
    }
}

BOOL sh_sip_info(UINT action, UINT, void* pv, UINT) {
    SystemArea* a = sys::current_area();
    if (!a) return FALSE;
    // Only the two input panel actions pass through here; any other fails before the platform
    // check.
    if (action != SPI_GETSIPINFO && action != SPI_SETSIPINFO) return fail(ERROR_INVALID_PARAMETER);
    return sip_info(*a, action, pv);
}

BOOL sip_show_im(DWORD flags) {
    SystemArea* a = sys::current_area();
    if (!a) return FALSE;
    if (no_sip(*a)) return fail(ERROR_NOT_SUPPORTED);
    set_sip(*a, flags & SIPF_ON);
    return TRUE;
}

BOOL sh_sip_preference(HWND, int state) {
    SystemArea* a = sys::current_area();
    if (!a) return FALSE;
    if (no_sip(*a)) return fail(ERROR_NOT_SUPPORTED);
    // SIP_UNCHANGED and SIP_INPUTDIALOG succeed without touching the panel.
    switch (state) {
        case SIP_UP:
            set_sip(*a, true);
            return TRUE;
        case SIP_DOWN:
        case SIP_FORCEDOWN:
            set_sip(*a, false);
            return TRUE;
        case SIP_UNCHANGED:
        case SIP_INPUTDIALOG:
            return TRUE;
        default:
            return fail(ERROR_INVALID_PARAMETER);
    }
}

BOOL kernel_io_control(DWORD code, void*, DWORD, void*, DWORD, DWORD* returned) {
    SystemArea* a = sys::current_area();
    if (!a) return FALSE;
    // `returned` is zeroed for every code, including ones that fail.
    if (returned) *returned = 0;
    if (code != IOCTL_HAL_REBOOT) return fail(ERROR_NOT_SUPPORTED);
    std::lock_guard lk(a->device.core().mu);
    // The reboot request is only traced; nothing is ended or reset here.
    a->device.core().trace_locked(sys::caller_pid(), "soft-reset", "");
    return TRUE;
}

}  // namespace ce
