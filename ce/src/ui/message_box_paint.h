// How a message box looks: a framed box with its caption in a title band, its text
// word-wrapped below and a row of buttons. The box's items are plain windows, so the
// box hands them procedures that draw them; a tap on a button answers the box. The
// box's layout (sizes in dialog units) is message_box.cpp's.
#pragma once

#include <string_view>

#include "ce/window.h"

namespace ce::box {

// Height of the caption band, in dialog units.
inline constexpr int kCaptionDlu = 16;

// The height, in dialog units, that `text` needs word-wrapped at `width_dlu`, at
// least one line and at most `max_dlu`.
int text_height_dlu(std::u16string_view text, int width_dlu, int max_dlu);
// Gives the box's items (the text and the buttons) their drawing procedures and asks
// for the whole box to be drawn.
void dress(HWND box);
// WM_PAINT of the box itself: frame, caption band and background.
void paint(HWND box);

}  // namespace ce::box
