// What every native control shares: the font it was given, its parent's WM_COMMAND
// notifications, the parent's colour answer and painting in the device's look.
#pragma once

#include <string>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "gdi/style.h"
#include "ui/window_area.h"

namespace ce::controls {

// The part of a control's state every control has.
struct ControlState : WindowState {
    HFONT font = 0;  // WM_SETFONT's; 0: the dialog font
};

// What every control answers alike: WM_SETFONT, WM_GETFONT, WM_ERASEBKGND (painting
// covers every pixel) and WM_ENABLE (drawn again); false for other messages.
bool handle_common(ControlState& s, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
HFONT font_of(const ControlState& s);

// A control's window procedure: `Handle` gets the control's state, after what every
// control answers alike; a window without that state gets def_window_proc. A new font
// or enabled state reaches `Handle` first (a control passes it on to its parts), then
// the common handling keeps and draws it.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    State* s = state_of<State>(hwnd);
    if (!s) return def_window_proc(hwnd, message, wparam, lparam);
    LRESULT result = 0;
    if (message == WM_SETFONT || message == WM_ENABLE) {
        const LRESULT own = Handle(hwnd, *s, message, wparam, lparam);
        if ((s = state_of<State>(hwnd))) handle_common(*s, hwnd, message, wparam, lparam, result);
        return own;
    }
    if (handle_common(*s, hwnd, message, wparam, lparam, result)) return result;
    return Handle(hwnd, *s, message, wparam, lparam);
}

template <class State>
std::unique_ptr<WindowState> make_state() {
    return std::make_unique<State>();
}

// WM_SETTEXT: the text is kept as any window keeps it, then drawn again.
LRESULT set_text(HWND hwnd, WPARAM wparam, LPARAM lparam);

// WM_COMMAND (id, code) from the control to its parent. The control may be gone when
// this returns (the parent destroyed it): callers look their state up again.
void notify_parent(HWND control, WORD code);

// WM_NOTIFY with `header` (its hwndFrom, idFrom and code filled in here) to the parent;
// the parent's answer. As with notify_parent, the control may be gone afterwards.
LRESULT notify_parent(HWND control, UINT code, NMHDR& header);
LRESULT notify_parent(HWND control, UINT code);

// `text` into a caller's buffer of `count` units: at most count - 1 of them and a
// terminator. Returns the units copied; nothing is written when count < 1.
int copy_text(std::u16string_view text, char16_t* buffer, int count);

// The width in pixels of `text` in `font` as drawn in the window's DCs.
int text_width(HWND hwnd, HFONT font, std::u16string_view text);

// A vertical scroll bar in `track` over `total` rows of which `shown` from `first` show,
// and the first row after a tap at `y` on it: a page back above the thumb, on below.
inline constexpr int kScrollBarWidth = 11;
void paint_scroll_bar(HDC dc, const RECT& track, int first, int shown, int total);
int page_scroll(const RECT& track, int y, int first, int shown, int total);

// The brush the parent answers WM_CTLCOLOR* with (it may also set the DC's colours);
// `fallback` when it answers none.
HBRUSH parent_brush(HWND control, HDC dc, UINT ctlcolor, HBRUSH fallback);

// Whether the point of a stylus message (client coordinates) is on the control.
bool inside(HWND control, LPARAM point);

// "text" with quotes, UTF-8, for dump lines.
std::string quoted(std::u16string_view text);

}  // namespace ce::controls
