// Shared behaviour of the native controls (see control_support.h).
#include "controls/control_support.h"

#include <algorithm>

#include "ce/system.h"
#include "ce/text.h"

namespace ce::controls {

bool handle_common(ControlState& s, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // The result is 0 unless a case below sets it; true means the message is fully answered and
    // the control's own handler need not see it.
    result = 0;
    switch (message) {
        case WM_GETFONT:
            result = LRESULT(s.font);
            return true;
        case WM_SETFONT:
            s.font = HFONT(wparam);
            // The low word of lparam is the redraw flag; only when it is set is the whole control
            // erased and drawn again.
            if (LOWORD(std::uintptr_t(lparam))) invalidate_rect(hwnd, nullptr, TRUE);
            return true;
        case WM_ERASEBKGND:
            // Nonzero tells the sender the background is done; the control's own painting fills
            // every pixel instead.
            result = 1;
            return true;
        case WM_ENABLE:
            invalidate_rect(hwnd, nullptr, TRUE);
            return true;
        default:
            return false;
    }
}

LRESULT set_text(HWND hwnd, WPARAM wparam, LPARAM lparam) {
    // The text is stored by the default procedure first, so the invalidated paint that follows
    // reads the new text; its result goes back to the sender unchanged.
    const LRESULT result = def_window_proc(hwnd, WM_SETTEXT, wparam, lparam);
    invalidate_rect(hwnd, nullptr, TRUE);
    return result;
}

// A zero font means WM_SETFONT never gave one (or gave 0), so the device's dialog font is used.
HFONT font_of(const ControlState& s) { return s.font ? s.font : style::dialog_font(); }

void notify_parent(HWND control, WORD code) {
    const HWND parent = get_parent(control);
    if (!parent) return;
    // The control's id is cut to a WORD to fit the low half of WM_COMMAND's wparam beside the
    // code.
    const WORD id = WORD(get_dlg_ctrl_id(control));
    send_message(parent, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control));
}

LRESULT notify_parent(HWND control, UINT code, NMHDR& header) {
    const HWND parent = get_parent(control);
    // Without a parent nothing is sent and the answer is 0; the header is then left unfilled.
    if (!parent) return 0;
    header.hwndFrom = control;
    header.idFrom = UINT_PTR(get_dlg_ctrl_id(control));
    header.code = code;
    return send_message(parent, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

LRESULT notify_parent(HWND control, UINT code) {
    NMHDR header;
    return notify_parent(control, code, header);
}

// Example: text "hello" with count 4 gives n = min(5, 3) = 3, copies "hel", writes the terminator
// at index 3 and returns 3; a null buffer or count 0 writes nothing.
int copy_text(std::u16string_view text, char16_t* buffer, int count) {
    if (!buffer || count < 1) return 0;
    const std::size_t n = std::min(text.size(), std::size_t(count - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return int(n);
}

int text_width(HWND hwnd, HFONT font, std::u16string_view text) {
    const HDC dc = get_dc(hwnd);
    // The font is selected only for the measurement and the old object put back before the DC is
    // released.
    const HGDIOBJ old = select_object(dc, font);
    SIZE size{};
    get_text_extent_point32(dc, text.data(), int(text.size()), &size);
    select_object(dc, old);
    release_dc(hwnd, dc);
    return size.cx;
}

// The thumb runs from span * first / total to span * (first + shown) / total. Example: a track
// from 0 to 100 with first 10, shown 20, total 100 gives 10 to 30, filled from 11 to 29; the
// bottom is kept at least 4 below the top so a tiny thumb stays visible. With no rows only the
// track and its left line are drawn.
void paint_scroll_bar(HDC dc, const RECT& track, int first, int shown, int total) {
    style::fill(dc, track, get_sys_color(COLOR_SCROLLBAR));
    style::fill(dc, RECT{track.left, track.top, track.left + 1, track.bottom}, get_sys_color(COLOR_WINDOWFRAME));
    if (total <= 0) return;
    const int span = track.bottom - track.top;
    const int from = track.top + span * first / total, to = track.top + span * (first + shown) / total;
    style::fill(dc, RECT{track.left + 2, from + 1, track.right - 1, std::max(to - 1, from + 4)},
                get_sys_color(COLOR_BTNSHADOW));
}

int page_scroll(const RECT& track, int y, int first, int shown, int total) {
    const int thumb = total > 0 ? track.top + (track.bottom - track.top) * first / total : track.top;
    // The thumb's top is found as in paint_scroll_bar. Example: total 50, shown 10, first 35 and a
    // tap below the thumb gives 45, clamped to 40 so the last page is full.
    return std::clamp(first + (y < thumb ? -shown : shown), 0, std::max(0, total - shown));
}

HBRUSH parent_brush(HWND control, HDC dc, UINT ctlcolor, HBRUSH fallback) {
    const HWND parent = get_parent(control);
    const LRESULT r = parent ? send_message(parent, ctlcolor, WPARAM(dc), LPARAM(control)) : 0;
    // A zero answer, or no parent at all, means the fallback brush.
    return r ? HBRUSH(r) : fallback;
}

bool inside(HWND control, LPARAM point) {
    RECT r;
    get_client_rect(control, &r);
    const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
    // Right and bottom edges are exclusive, as for any RECT.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::string quoted(std::u16string_view text) { return "\"" + to_utf8(text) + "\""; }

}  // namespace ce::controls
