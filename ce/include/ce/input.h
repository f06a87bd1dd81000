// Keyboard, stylus and cursor of the emulated device: the state of every virtual key,
// synthetic input (send_input, keybd_event, mouse_event) delivered to windows as
// messages, scripted hardware button presses that go up at a time on the device
// clock, the stylus position and the cursor. Window messages themselves are
// ce/window.h's; what the desktop shell does with a hardware button is the shell
// stand-in's (it claims buttons through set_button_handler).
//
// Every function may be called from emulated threads and from host threads inside a
// ce::HostScope; on a host thread the input is traced with process id 0.
#pragma once

#include <cstdint>
#include <functional>

#include "ce/window.h"

namespace ce {

class Device;

using SHORT = std::int16_t;
using ULONG_PTR = std::uintptr_t;

// ---- virtual keys
inline constexpr BYTE VK_LBUTTON = 0x01;
inline constexpr BYTE VK_RBUTTON = 0x02;
inline constexpr BYTE VK_BACK = 0x08;
inline constexpr BYTE VK_TAB = 0x09;
inline constexpr BYTE VK_RETURN = 0x0D;
inline constexpr BYTE VK_SHIFT = 0x10;
inline constexpr BYTE VK_CONTROL = 0x11;
inline constexpr BYTE VK_MENU = 0x12;  // Alt
inline constexpr BYTE VK_CAPITAL = 0x14;
inline constexpr BYTE VK_ESCAPE = 0x1B;
inline constexpr BYTE VK_SPACE = 0x20;
inline constexpr BYTE VK_PRIOR = 0x21;
inline constexpr BYTE VK_NEXT = 0x22;
inline constexpr BYTE VK_END = 0x23;
inline constexpr BYTE VK_HOME = 0x24;
inline constexpr BYTE VK_LEFT = 0x25;
inline constexpr BYTE VK_UP = 0x26;
inline constexpr BYTE VK_RIGHT = 0x27;
inline constexpr BYTE VK_DOWN = 0x28;
inline constexpr BYTE VK_INSERT = 0x2D;
inline constexpr BYTE VK_DELETE = 0x2E;
inline constexpr BYTE VK_LWIN = 0x5B;
inline constexpr BYTE VK_APPS = 0x5D;
inline constexpr BYTE VK_F1 = 0x70;
inline constexpr BYTE VK_F2 = 0x71;
inline constexpr BYTE VK_F3 = 0x72;
inline constexpr BYTE VK_F4 = 0x73;
// Handheld keys: the soft keys, talk/end, and the application buttons.
inline constexpr BYTE VK_TSOFT1 = VK_F1;
inline constexpr BYTE VK_TSOFT2 = VK_F2;
inline constexpr BYTE VK_TTALK = VK_F3;
inline constexpr BYTE VK_TEND = VK_F4;
inline constexpr BYTE VK_APP1 = 0xC1;
inline constexpr BYTE VK_APP2 = 0xC2;
inline constexpr BYTE VK_APP3 = 0xC3;
inline constexpr BYTE VK_APP4 = 0xC4;
inline constexpr BYTE VK_APP5 = 0xC5;
inline constexpr BYTE VK_APP6 = 0xC6;

// ---- key state
// High bit (0x8000) while the key is down. On the virtual clock, reading a key that is
// down costs the reader 1 ms of device time, so a busy poll of a held key reaches the
// key's scripted release or its own time limit.
SHORT get_async_key_state(int vk);
// As get_async_key_state, plus the toggle bit (0x0001) that flips on every key-down.
SHORT get_key_state(int vk);

// ---- synthetic keyboard input
inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_SILENT = 0x0004;

// The key goes down (or up) and WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/WM_SYSKEYUP while
// Alt is down, and for Alt itself) is posted to the focus window of the foreground
// window's thread, or to the foreground window when that thread has no focus. Traced
// "key-down <vk>" / "key-up <vk>" (two hex digits).
void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra_info);

// ---- synthetic stylus input
inline constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
inline constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;
inline constexpr DWORD MOUSEEVENTF_VIRTUALDESK = 0x4000;
inline constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;

// WM_LBUTTONDOWN/WM_LBUTTONUP/WM_MOUSEMOVE wParam bits.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

// With MOUSEEVENTF_ABSOLUTE, dx and dy run from 0 to 65535 over the screen: a value v
// on an axis of n pixels is pixel v / (65535 / n), so that p * (65535 / n) (integer
// division first) comes back as pixel p; values beyond the screen are clamped to its
// last pixel. Without it they move the stylus by that many pixels. The stylus message
// goes to the window holding the capture, else to the window under the point, in its
// client coordinates; a down on another top-level window activates it first, and a
// second down within the double-click time on a CS_DBLCLKS window is WM_LBUTTONDBLCLK.
// Traced "mouse-down <x> <y>", "mouse-up <x> <y>", "mouse-move <x> <y>" (pixels).
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extra_info);

inline constexpr DWORD INPUT_MOUSE = 0;
inline constexpr DWORD INPUT_KEYBOARD = 1;
inline constexpr DWORD INPUT_HARDWARE = 2;

struct MOUSEINPUT {
    LONG dx = 0;
    LONG dy = 0;
    DWORD mouseData = 0;
    DWORD dwFlags = 0;
    DWORD time = 0;
    ULONG_PTR dwExtraInfo = 0;
};
struct KEYBDINPUT {
    WORD wVk = 0;
    WORD wScan = 0;
    DWORD dwFlags = 0;
    DWORD time = 0;
    ULONG_PTR dwExtraInfo = 0;
};
struct HARDWAREINPUT {
    DWORD uMsg = 0;
    WORD wParamL = 0;
    WORD wParamH = 0;
};
struct INPUT {
    DWORD type = INPUT_KEYBOARD;
    union {
        MOUSEINPUT mi;
        KEYBDINPUT ki;
        HARDWAREINPUT hi;
    };
    INPUT() : mi() {}
};

// Plays the inputs in order as keybd_event/mouse_event would. Returns how many were
// played: 0 with ERROR_INVALID_PARAMETER when `size` is not sizeof(INPUT) or `inputs`
// is null; hardware inputs are not supported and stop the run there.
UINT send_input(UINT count, const INPUT* inputs, int size);

// ---- stylus position and cursor
// Where the stylus was last (pixels, screen coordinates); (0, 0) before any stylus input.
BOOL get_cursor_pos(POINT* point);
BOOL set_cursor_pos(int x, int y);  // clamped to the screen; no message is sent

inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;
inline constexpr int IDC_HELP = 32651;
// Module cursors are not kept (the layer draws no cursor): with a module, 0 and
// ERROR_RESOURCE_NAME_NOT_FOUND. The system cursors above are one handle each per device.
HCURSOR load_cursor(HINSTANCE instance, int id);
HCURSOR set_cursor(HCURSOR cursor);  // the previous cursor; 0 hides it
HCURSOR get_cursor();

// ---- hardware (device side: the device host, tests, the shell stand-in)
// A hardware button: `vk` goes down now (traced "button-down <vk>") and up at the device
// time now + hold_ms (traced "button-up <vk>"). A button the shell claims is posted to
// the shell's window; any other goes to the focus as key messages, down now and up
// with it. A press of a key still held by an earlier press releases it first. Returns
// the device time of the release.
std::uint64_t press_button(Device& device, BYTE vk, DWORD hold_ms);
// The shell's claim on hardware buttons: when a button goes down, `claims(vk)` is asked
// (on the pressing thread, without locks); a claimed button is posted to `hwnd` as
// `message` with wParam = vk while the key is already down, and goes nowhere else.
void set_button_handler(Device& device, HWND hwnd, UINT message, std::function<bool(BYTE vk)> claims);

}  // namespace ce
