// The platform steps that several action kinds share: a key press, a stylus tap at a
// screen pixel, starting a program or a settings applet, the screen's resolution.
// Every step ignores a failure: an action reports nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "ce/types.h"

namespace engine {

namespace execute {

// Key-down, then key-up, as two separate inputs.
void PressKey(ce::BYTE vk);

// Stylus down at the screen pixel (x, y), `hold_ms` of pause, stylus up there.
void TapAt(std::int64_t x, std::int64_t y, ce::DWORD hold_ms);

// The screen's HORZRES and VERTRES, read now (they follow the orientation).
struct Resolution {
    int width = 0;
    int height = 0;
};
Resolution ScreenResolution();

// Starts the program without waiting for it.
void StartProgram(std::u16string_view path, std::u16string_view command_line = {});

// Opens a settings applet through the control panel: "<applet>,<page>,<second>".
void StartApplet(std::u16string_view applet, int page, int second);

}  // namespace execute

}  // namespace engine
