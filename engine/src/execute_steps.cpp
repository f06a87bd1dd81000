/*
 * Implements the platform steps shared by the action kinds: synthesized key presses, stylus taps
 * at a pixel, reading the screen resolution, and starting programs or control panel applets. Each
 * step calls the platform directly and returns nothing. StartApplet builds a control panel command
 * line and passes it to StartProgram.
 */
#include "execute_steps.h"

#include <string>

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "ce/text.h"
#include "engine/stylus_units.h"

namespace engine {

namespace execute {

namespace {

void SendKey(ce::BYTE vk, ce::DWORD flags) {
    ce::INPUT input;
    input.type = ce::INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    ce::send_input(1, &input, sizeof(input));
}

}  // namespace

void PressKey(ce::BYTE vk) {
    SendKey(vk, 0);
    // The key-up follows as a second, separate input.
    SendKey(vk, ce::KEYEVENTF_KEYUP);
}

void TapAt(std::int64_t x, std::int64_t y, ce::DWORD hold_ms) {
    stylus::SendAt(ce::MOUSEEVENTF_LEFTDOWN, x, y);
    // The calling thread is blocked for the whole hold.
    ce::sleep(hold_ms);
    stylus::SendAt(ce::MOUSEEVENTF_LEFTUP, x, y);
}

Resolution ScreenResolution() {
    Resolution resolution;
    const ce::HDC dc = ce::get_dc(0);
    resolution.width = ce::get_device_caps(dc, ce::HORZRES);
    resolution.height = ce::get_device_caps(dc, ce::VERTRES);
    ce::release_dc(0, dc);
    return resolution;
}

void StartProgram(std::u16string_view path, std::u16string_view command_line) {
    ce::ProcessInformation info;
    if (!ce::create_process(path, command_line, &info)) return;
    // Both handles are closed right away; the started program keeps running.
    ce::close_handle(info.thread);
    ce::close_handle(info.process);
}

void StartApplet(std::u16string_view applet, int page, int second) {
    std::u16string command_line(applet);
    // For example, ("cplmain.cpl", 4, 0) gives "cplmain.cpl,4,0", run by \Windows\ctlpnl.exe.
    command_line += u"," + ce::from_utf8(std::to_string(page)) + u"," + ce::from_utf8(std::to_string(second));
    StartProgram(u"\\Windows\\ctlpnl.exe", command_line);
}

}  // namespace execute

}  // namespace engine
