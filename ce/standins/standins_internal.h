// What the stand-in programs share: installing each of them, the registry values they
// read and the shell's way of running a stored command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/device.h"
#include "ce/gdi.h"
#include "ce/registry.h"

namespace ce::standins {

void install_desktop_shell(Device& device);
void install_stub_applications(Device& device);
void install_coredll(Device& device);
void install_imgdecmp(Device& device);
void install_touch_driver(Device& device);
void install_tapres(Device& device);
// outres.dll and shellres.dll with the programs' small pictures; those of tapres.dll.
void install_program_icons(Device& device);
void add_tapres_icons(DllImage& tapres);
void install_control_panel(Device& device);
void install_platform_applets(Device& device);
void write_default_registry(Device& device);
// The platform applets' icons: the Buttons applet's, or the one the others share.
IconResource applet_icon(bool buttons);

// A text value (REG_SZ or REG_EXPAND_SZ) up to its first 0; nullopt when the key or the
// value is missing or holds no text.
std::optional<std::u16string> read_text(HKEY root, std::u16string_view key, const char16_t* value);
// Runs a stored command line ("\"program\" arguments", or a path and arguments) as the
// shell does, without waiting for the program. An empty command does nothing.
void run_command(std::u16string_view command);
// The calling thread's message loop, until WM_QUIT; returns the program's exit code 0.
int run_message_loop();

// What the taskbar shows for the foreground window: its title, and at the right end
// its OK button, or a close button for a program's window.
enum class TitleButton { none, ok, close };
struct TitleBar {
    std::u16string text;
    TitleButton button = TitleButton::none;
    HWND window = 0;
};
TitleBar title_bar();
int title_button_width();

// Whether the Today screen has two soft keys under its page: a Smartphone's, and a Pocket
// PC's from version 5 on. Earlier Pocket PCs have neither the bar nor its commands.
bool today_has_soft_keys();

// The desktop shell's drawing: the whole taskbar, the whole Today window.
void paint_taskbar(HWND bar, HDC dc);
void paint_today(HWND today, HDC dc);
// A program's white page under a band naming it `title`; paint_titled_page names it
// with the window's own text.
void paint_titled(HWND hwnd, HDC dc, std::u16string_view title);
void paint_titled_page(HWND hwnd, HDC dc);

}  // namespace ce::standins
