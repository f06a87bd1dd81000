// What every native control shares: the font it was given, its parent's WM_COMMAND
// notifications, the parent's colour answer and painting in the device's look.
#pragma once

#include <string>

#include "ce/controls.h"
#include "gdi/style.h"
#include "ui/window_area.h"

namespace ce::controls {

// The part of a control's state every control has.
struct ControlState : WindowState {
    HFONT font = 0;  // WM_SETFONT's; 0: the dialog font
};

// WM_SETFONT and WM_GETFONT for any control; false for other messages.
bool handle_font(ControlState& s, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                 LRESULT& result);
HFONT font_of(const ControlState& s);

// WM_COMMAND (id, code) from the control to its parent. The control may be gone when
// this returns (the parent destroyed it): callers look their state up again.
void notify_parent(HWND control, WORD code);

// The brush the parent answers WM_CTLCOLOR* with (it may also set the DC's colours);
// `fallback` when it answers none.
HBRUSH parent_brush(HWND control, HDC dc, UINT ctlcolor, HBRUSH fallback);

// Whether the point of a stylus message (client coordinates) is on the control.
bool inside(HWND control, LPARAM point);

// "text" with quotes, UTF-8, for dump lines.
std::string quoted(std::u16string_view text);

}  // namespace ce::controls
