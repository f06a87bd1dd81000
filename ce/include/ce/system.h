// Display and system services of the emulated device: system metrics, the screen's
// device capabilities, the OS version and system parameters, display orientation and
// power, soft reset requests and the input panel (SIP). Values come from the device's
// profile (ce/device.h) and from the state these calls change. Drawing on device
// contexts is the drawing area's; here a screen DC only answers its capabilities and
// display escapes.
//
// Every function may be called from emulated threads and from host threads inside a
// ce::HostScope; changes made on a host thread are traced with process id 0.
#pragma once

#include <cstdint>
#include <string>

#include "ce/window.h"

namespace ce {

class Device;

using HDC = std::uint32_t;

// ---- system metrics
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_DEBUG = 22;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXICONSPACING = 38;
inline constexpr int SM_CYICONSPACING = 39;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
// Screen sizes follow the orientation; icon and bar sizes scale with the logical DPI
// (32-pixel icons at 96). 0 for an index the device does not know.
int get_system_metrics(int index);

// ---- screen device context
// A DC of the screen (any window: the layer draws no frames) that answers
// get_device_caps and ext_escape. release_dc frees it; a process's DCs go with it.
HDC get_dc(HWND hwnd);
int release_dc(HWND hwnd, HDC dc);  // 1 when released, 0 for an unknown DC

inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;  // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;  // pixels, following the orientation
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int DT_RASDISPLAY = 1;
// 0 for an unknown DC or index.
int get_device_caps(HDC dc, int index);

inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int SETPOWERMANAGEMENT = 6147;
inline constexpr int GETPOWERMANAGEMENT = 6148;
inline constexpr DWORD VideoPowerOn = 1;
inline constexpr DWORD VideoPowerStandBy = 2;
inline constexpr DWORD VideoPowerSuspend = 3;
inline constexpr DWORD VideoPowerOff = 4;
struct VIDEO_POWER_MANAGEMENT {
    DWORD Length = sizeof(VIDEO_POWER_MANAGEMENT);
    DWORD DPMSVersion = 1;
    DWORD PowerState = VideoPowerOn;
};
// SETPOWERMANAGEMENT takes a VIDEO_POWER_MANAGEMENT as input: state VideoPowerOn switches
// the display on, any other state off (traced "display-power on|off" when it changes).
// GETPOWERMANAGEMENT fills one as output. QUERYESCSUPPORT takes an escape number (an int)
// and answers 1 for the ones above. Returns > 0 on success, 0 for an escape the display
// does not know, -1 for bad sizes or an unknown DC.
int ext_escape(HDC dc, int escape, int in_size, const void* in, int out_size, void* out);

// ---- OS version
inline constexpr DWORD VER_PLATFORM_WIN32_CE = 3;
struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char16_t szCSDVersion[128] = {};
};
// FALSE with ERROR_INSUFFICIENT_BUFFER unless dwOSVersionInfoSize is sizeof(OSVERSIONINFO).
BOOL get_version_ex(OSVERSIONINFO* info);

// ---- input panel (SIP)
inline constexpr DWORD SIPF_OFF = 0x0;
inline constexpr DWORD SIPF_ON = 0x1;
inline constexpr DWORD SIPF_DOCKED = 0x2;
inline constexpr DWORD SIPF_LOCKED = 0x4;
// The record as the platform lays it out (48 bytes); the layer keeps no input-method
// data, so pvImData is only carried.
struct SIPINFO {
    DWORD cbSize = sizeof(SIPINFO);
    DWORD fdwFlags = 0;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize = 0;
    DWORD pvImData = 0;
};
static_assert(sizeof(SIPINFO) == 48);
// Shows (SIPF_ON) or hides (SIPF_OFF) the input panel. A change is traced "sip show" or
// "sip hide" and broadcast as WM_SETTINGCHANGE with SPI_SETSIPINFO.
BOOL sip_show_im(DWORD flags);

inline constexpr int SIP_UP = 0;
inline constexpr int SIP_DOWN = 1;
inline constexpr int SIP_FORCEDOWN = 2;
inline constexpr int SIP_UNCHANGED = 3;
inline constexpr int SIP_INPUTDIALOG = 4;
// A window's wish for the input panel: up shows it, down and force-down hide it.
BOOL sh_sip_preference(HWND hwnd, int state);

// ---- system parameters
inline constexpr UINT SPI_GETWORKAREA = 48;
inline constexpr UINT SPI_SETSIPINFO = 224;
inline constexpr UINT SPI_GETSIPINFO = 225;
inline constexpr UINT SPI_GETPLATFORMTYPE = 257;
inline constexpr UINT SPI_GETOEMINFO = 258;
// SPI_GETOEMINFO and SPI_GETPLATFORMTYPE ("PocketPC" or "SmartPhone") copy the text with
// its 0 into `pv`, `param` bytes large (FALSE with ERROR_INSUFFICIENT_BUFFER and nothing
// copied when it does not fit). SPI_GETSIPINFO fills a SIPINFO whose cbSize is set;
// SPI_SETSIPINFO shows or hides the panel by its fdwFlags. SPI_GETWORKAREA gives the
// screen below the taskbar. Anything else: FALSE with ERROR_INVALID_PARAMETER.
BOOL system_parameters_info(UINT action, UINT param, void* pv, UINT win_ini);
// The same as system_parameters_info for SPI_GETSIPINFO and SPI_SETSIPINFO.
BOOL sh_sip_info(UINT action, UINT param, void* pv, UINT win_ini);

// ---- display orientation (exported as "ChangeDisplaySettingsEx" by \Windows\coredll.dll)
inline constexpr DWORD DM_DISPLAYORIENTATION = 0x00800000;
inline constexpr DWORD DM_DISPLAYQUERYORIENTATION = 0x01000000;
inline constexpr DWORD DMDO_0 = 0;
inline constexpr DWORD DMDO_90 = 1;
inline constexpr DWORD DMDO_180 = 2;
inline constexpr DWORD DMDO_270 = 4;
inline constexpr DWORD CDS_UPDATEREGISTRY = 0x1;
inline constexpr DWORD CDS_TEST = 0x2;
inline constexpr DWORD CDS_RESET = 0x40000000;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;
inline constexpr LONG DISP_CHANGE_BADFLAGS = -4;
inline constexpr LONG DISP_CHANGE_BADPARAM = -5;

// The platform's display record (192 bytes); only the orientation fields are used.
struct DEVMODE {
    char16_t dmDeviceName[32] = {};
    WORD dmSpecVersion = 0;
    WORD dmDriverVersion = 0;
    WORD dmSize = sizeof(DEVMODE);
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    std::int16_t dmPrinterFields[8] = {};
    std::int16_t dmColor = 0, dmDuplex = 0, dmYResolution = 0, dmTTOption = 0, dmCollate = 0;
    char16_t dmFormName[32] = {};
    WORD dmLogPixels = 0;
    DWORD dmBitsPerPel = 0;
    DWORD dmPelsWidth = 0;
    DWORD dmPelsHeight = 0;
    DWORD dmDisplayFlags = 0;
    DWORD dmDisplayFrequency = 0;
    DWORD dmDisplayOrientation = 0;
};
static_assert(sizeof(DEVMODE) == 192);

// With DM_DISPLAYORIENTATION: CDS_TEST reads the orientation into dmDisplayOrientation
// (and the screen size into dmPelsWidth/dmPelsHeight); flags 0 or CDS_RESET set it to
// DMDO_0/90/180/270, which swaps the screen size for 90 and 270, broadcasts
// WM_SETTINGCHANGE with 0x3002 to every top-level window and traces
// "display-orientation <degrees>" (nothing when it is already so). With
// DM_DISPLAYQUERYORIENTATION and CDS_TEST: the orientations supported, or'ed.
LONG change_display_settings_ex(const char16_t* device_name, DEVMODE* mode, HWND hwnd, DWORD flags, void* param);
using ChangeDisplaySettingsExProc = LONG (*)(const char16_t*, DEVMODE*, HWND, DWORD, void*);
// The wParam of the orientation broadcast.
inline constexpr WPARAM SETTINGCHANGE_ORIENTATION = 0x3002;

// ---- kernel requests
inline constexpr DWORD IOCTL_HAL_REBOOT = 0x0101003C;
// IOCTL_HAL_REBOOT is traced "soft-reset" and answered TRUE; the device keeps running.
// Anything else: FALSE with ERROR_NOT_SUPPORTED.
BOOL kernel_io_control(DWORD code, void* in, DWORD in_size, void* out, DWORD out_size, DWORD* returned);

// ---- device side (the device host, tests and other areas)
struct ScreenInfo {
    int width = 0;  // pixels, as the orientation turns them
    int height = 0;
    DWORD orientation = DMDO_0;
    bool power_on = true;
    bool sip_shown = false;
};
ScreenInfo screen_info(Device& device);
// Sets the orientation from the host (the same as change_display_settings_ex).
LONG set_display_orientation(Device& device, DWORD orientation);
// The work area for dialogs: the screen less the taskbar and the menu bar, and less
// the input panel when `sip` and the panel is shown.
RECT work_area(Device& device, bool sip);
// The image path of a running process; empty when there is none.
std::u16string process_image_path(Device& device, DWORD pid);
// Ends every running process with exit code 0, the newest first, each once the one
// before it has ended, so that what they do on ending comes in the same order every
// time. Call from a host thread before Device::shutdown.
void end_all_processes(Device& device);

}  // namespace ce
