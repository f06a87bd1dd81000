// The platform's own programs and modules on a booted device: the desktop shell (the
// Today window, the taskbar and the hardware buttons' commands), the stub applications
// the suite starts, the coredll.dll module with its run-time exports, and the registry
// of a fresh device. Installing the suite itself is the device host's.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ce/types.h"

namespace ce {
class Device;
}

namespace ce::standins {

inline constexpr char16_t kDesktopShellPath[] = u"\\Windows\\shell32.exe";
inline constexpr char16_t kTodayClass[] = u"DesktopExplorerWindow";
inline constexpr char16_t kTodayTitle[] = u"Desktop";
inline constexpr char16_t kTaskbarClass[] = u"HHTaskBar";
// A Smartphone's \Windows\tapres.dll holds the soft-key menu bar (RT_RCDATA) with
// the left (OK) and right (menu) keys' commands.
inline constexpr int kSmartphoneSoftKeyBar = 18100;
inline constexpr int kSmartphoneLeftKey = 18201;
inline constexpr int kSmartphoneRightKey = 18200;
// The stub applications' bar: "New" (does nothing) and "Menu" with "About" (a message
// box captioned with the program's title) and "Exit".
inline constexpr int kStubNew = 1001;
inline constexpr int kStubMenu = 1002;
inline constexpr int kStubAbout = 1003;
inline constexpr int kStubExit = 1004;
// The control-panel host and the platform's own applets.
inline constexpr char16_t kControlPanelPath[] = u"\\Windows\\ctlpnl.exe";
inline constexpr char16_t kPlatformAppletsPath[] = u"\\Windows\\cplmain.cpl";

// The device's hardware buttons: a fresh device's shell starts `program` for each
// (HKLM SOFTWARE\Microsoft\Shell\Keys\40<code>).
struct HardwareButton {
    BYTE code;
    const char16_t* name;
    const char16_t* program;
};
std::span<const HardwareButton> hardware_buttons();

// Installs the stand-ins, writes the registry values of a fresh device that are missing
// (values already there are kept), starts the desktop shell and waits until its windows
// are up. Call once per boot, from a host thread.
void boot(Device& device);

// The stub applications: programs that open a titled window and stay until closed.
std::vector<std::u16string> stub_applications();

// The desktop shell's process id; 0 before boot or after it ended.
DWORD desktop_shell_pid(Device& device);

}  // namespace ce::standins
