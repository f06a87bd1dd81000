// Small drawing helpers shared by the stand-in programs' windows: fonts of the device
// face, solid fills and one-line labels. Each call cleans up the objects it makes.
#pragma once

#include <string_view>

#include "ce/gdi.h"

namespace ce::standins {

// The device's usual face at `height` pixels; free with delete_object.
HFONT make_font(int height, bool bold);
void fill(HDC dc, const RECT& rect, COLORREF color);
// `text` inside `rect` with `format` (DT_*), in `color`, over what is there already.
void draw_label(HDC dc, std::u16string_view text, RECT rect, UINT format, COLORREF color,
                HFONT font);
// Runs `paint` on the window's update region between begin_paint and end_paint.
void paint_window(HWND hwnd, void (*paint)(HWND, HDC));

}  // namespace ce::standins
