// The device's one look: the system colours (get_sys_color in ce/gdi.h), the fonts
// dialogs, controls and the platform's programs write with, the metrics they share,
// and the small drawing helpers they all use. Nothing here knows a window class.
#pragma once

#include <string_view>

#include "ce/gdi.h"

namespace ce::style {

// ---- metrics, in pixels
// The title band of dialogs and full-screen programs.
int caption_height();
// The dialog font's character height.
inline constexpr int kTextHeight = 12;
// The square of a check box's or radio button's mark.
inline constexpr int kMarkSize = 11;
// Room between a mark and its text, and inside a control's frame.
inline constexpr int kGap = 4;

// ---- fonts: device-wide objects, never deleted
HFONT dialog_font();
HFONT bold_font();
// The device's face at `height` pixels.
HFONT font(int height, bool bold);

// The width in pixels of `text` on one line in `font` (0: the dialog font).
int text_width(std::u16string_view text, HFONT font = 0);

// ---- drawing
void fill(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel frame just inside `rect`.
void frame(HDC dc, const RECT& rect, COLORREF color);
// `text` inside `rect` with `format` (DT_*, never prefix-processed), in `color`,
// over what is there already, with `font` (0: the dialog font).
void draw_label(HDC dc, std::u16string_view text, RECT rect, UINT format, COLORREF color, HFONT font = 0);
// The tick of a checked box, two strokes two pixels thick, in a kMarkSize square.
void tick(HDC dc, const RECT& box, COLORREF color);
// The band along the top of `client` that names a page or program: `title` in bold on
// a light band ruled off below. Returns the first row under it.
int title_band(HDC dc, const RECT& client, std::u16string_view title);
// Runs `paint` on the window's update region between begin_paint and end_paint.
void paint_window(HWND hwnd, void (*paint)(HWND, HDC));

}  // namespace ce::style
