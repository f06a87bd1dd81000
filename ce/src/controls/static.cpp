// STATIC: a text (word-wrapped and aligned, or one plain line with SS_SIMPLE and
// SS_LEFTNOWORDWRAP), or a bitmap given with STM_SETIMAGE that the control takes the
// size of. With SS_NOTIFY a tap sends STN_CLICKED.
#include "controls/control_class.h"
#include "controls/control_support.h"

namespace ce::controls {
namespace {

// Keeps, for each window, the bitmap last given with STM_SETIMAGE alongside the shared control
// state. handle answers the messages. paint fills with the parent's brush and frames for
// WS_BORDER, then draws either that bitmap or the window text, as the style's kind asks.
// static_class registers all of it through control_proc and make_state.
struct StaticState : ControlState {
    HGDIOBJ image = 0;
};

// SS_* kinds are values under SS_TYPEMASK, not separate bits, so they are compared whole.
DWORD kind(HWND hwnd) { return DWORD(get_window_long(hwnd, GWL_STYLE)) & SS_TYPEMASK; }

// The layer draws no frames outside a window: WS_BORDER is a line inside it.
int border(HWND hwnd) { return (get_window_long(hwnd, GWL_STYLE) & WS_BORDER) ? 1 : 0; }

// Every kind wraps at words except SS_SIMPLE and SS_LEFTNOWORDWRAP, which keep the text on one
// line; kinds not listed, SS_BITMAP among them, fall to left-aligned wrapping.
UINT text_format(DWORD style) {
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            return DT_CENTER | DT_WORDBREAK;
        case SS_RIGHT:
            return DT_RIGHT | DT_WORDBREAK;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            return DT_LEFT | DT_SINGLELINE;
        default:
            return DT_LEFT | DT_WORDBREAK;
    }
}

// The bitmap's size; 0 x 0 for anything else.
SIZE bitmap_size(HGDIOBJ image) {
    BITMAP bm;
    if (!image || !get_object(image, sizeof bm, &bm)) return SIZE{};
    // A negative bitmap height is made positive.
    return SIZE{bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight};
}

// Only IMAGE_BITMAP is taken. The old handle goes back to the caller, and set_image neither copies
// nor deletes either handle.
LRESULT set_image(HWND hwnd, StaticState& s, WPARAM type, LPARAM image) {
    if (type != IMAGE_BITMAP) return 0;
    const HGDIOBJ old = s.image;
    s.image = HGDIOBJ(image);
    // The control takes its bitmap's size (and its border's), so a control made 0 x 0
    // shows it whole.
    const SIZE size = bitmap_size(s.image);
    // Both sides count: a 32 x 16 bitmap in a WS_BORDER control makes the window 34 x 18.
    const int edge = 2 * border(hwnd);
    // Clearing the image with 0, or passing something that is not a bitmap, leaves the size as it
    // was.
    if (size.cx > 0 && size.cy > 0)
        set_window_pos(hwnd, 0, 0, 0, size.cx + edge, size.cy + edge, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    invalidate_rect(hwnd, nullptr, TRUE);
    return LRESULT(old);
}

// at is the border width, so the bitmap starts inside the frame. The bitmap is selected back out
// of the memory DC before that DC is deleted.
void paint_bitmap(HDC dc, HGDIOBJ image, int at) {
    const SIZE size = bitmap_size(image);
    const HDC memory = create_compatible_dc(dc);
    const HGDIOBJ old = select_object(memory, image);
    bit_blt(dc, at, at, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    select_object(memory, old);
    delete_dc(memory);
}

void paint(HWND hwnd, HDC dc) {
    RECT r;
    get_client_rect(hwnd, &r);
    const DWORD style = DWORD(get_window_long(hwnd, GWL_STYLE));
    set_text_color(dc, get_sys_color(COLOR_STATICTEXT));
    set_bk_color(dc, get_sys_color(COLOR_STATIC));
    // The parent may supply its own brush through WM_CTLCOLORSTATIC; otherwise the COLOR_STATIC
    // brush is used.
    const HBRUSH back = parent_brush(hwnd, dc, WM_CTLCOLORSTATIC, get_sys_color_brush(COLOR_STATIC));
    fill_rect(dc, &r, back);
    const int edge = border(hwnd);
    if (edge) style::frame(dc, r, get_sys_color(COLOR_WINDOWFRAME));
    if (StaticState* s = state_of<StaticState>(hwnd)) {
        if ((style & SS_TYPEMASK) == SS_BITMAP) {
            if (s->image) paint_bitmap(dc, s->image, edge);
        } else {
            const COLORREF ink = (style & WS_DISABLED) ? get_sys_color(COLOR_GRAYTEXT) : get_text_color(dc);
            style::draw_label(dc, get_window_text(hwnd),
                              RECT{r.left + edge, r.top + edge, r.right - edge, r.bottom - edge}, text_format(style),
                              ink, font_of(*s));
        }
    }
}

LRESULT handle(HWND hwnd, StaticState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    StaticState* s = &state;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_LBUTTONDOWN:
            // Taps reach the parent only when the control has SS_NOTIFY.
            if (get_window_long(hwnd, GWL_STYLE) & SS_NOTIFY) notify_parent(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (get_window_long(hwnd, GWL_STYLE) & SS_NOTIFY) notify_parent(hwnd, STN_DBLCLK);
            return 0;
        case WM_SETTEXT:
            return set_text(hwnd, wparam, lparam);
        case STM_SETIMAGE:
            // Ignored on controls that are not bitmaps, so the text kinds never take an image or a
            // new size.
            return kind(hwnd) == SS_BITMAP ? set_image(hwnd, *s, wparam, lparam) : 0;
        case STM_GETIMAGE:
            // Returns whatever handle is held, whatever the control's kind.
            return wparam == IMAGE_BITMAP ? LRESULT(s->image) : 0;
        case WM_PAINT:
            style::paint_window(hwnd, paint);
            return 0;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

const ControlClass& static_class() {
    static const ControlClass c{WC_STATIC, kStaticAtom, control_proc<StaticState, handle>, make_state<StaticState>,
                                nullptr};
    return c;
}

}  // namespace ce::controls
