// The combo box's drop-down: a topmost window under the combo that never takes the
// activation and holds the stylus while it shows. A tap on an entry picks it, a tap on
// the scroll bar pages, a tap anywhere else or a turn of the screen closes the
// drop-down without a pick.
#include <algorithm>

#include "controls/combo.h"
#include "controls/control_class.h"

namespace ce::controls {
namespace {

constexpr char16_t kClass[] = u"ComboLBox";

struct ListState : ControlState {
    HWND combo = 0;
    bool pressed = false;  // the stylus went down on an entry
};

ComboState* combo_of(HWND list) {
    const ListState* l = state_of<ListState>(list);
    return l ? state_of<ComboState>(l->combo) : nullptr;
}

bool scrolls(const ComboState& s) { return int(s.entries.size()) > rows_shown(s); }

// The entry at a point of the list, -1 for none; `bar` tells a point on the scroll bar.
int entry_at(HWND list, const ComboState& s, POINT p, bool* bar) {
    RECT r;
    get_client_rect(list, &r);
    *bar = false;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return -1;
    if (scrolls(s) && p.x >= r.right - kScrollBarWidth - 1) {
        *bar = true;
        return -1;
    }
    const int i = s.top + (p.y - r.top - 1) / kComboRow;
    return i < int(s.entries.size()) ? i : -1;
}

void paint(HWND list, HDC dc) {
    const ComboState* s = combo_of(list);
    if (!s) return;
    RECT r;
    get_client_rect(list, &r);
    style::fill(dc, r, get_sys_color(COLOR_WINDOW));
    style::frame(dc, r, get_sys_color(COLOR_WINDOWFRAME));
    const bool bar = scrolls(*s);
    const int right = bar ? r.right - kScrollBarWidth - 1 : r.right - 1;
    const int rows = rows_shown(*s);
    for (int row = 0; row < rows && s->top + row < int(s->entries.size()); ++row) {
        const int i = s->top + row;
        const RECT line{r.left + 1, r.top + 1 + row * kComboRow, right, r.top + 1 + (row + 1) * kComboRow};
        if (i == s->hot) style::fill(dc, line, get_sys_color(COLOR_HIGHLIGHT));
        style::draw_label(dc, s->entries[std::size_t(i)].text,
                          RECT{line.left + 3, line.top, line.right - 2, line.bottom},
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                          get_sys_color(i == s->hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), font_of(*s));
    }
    if (bar)
        paint_scroll_bar(dc, RECT{right, r.top + 1, r.right - 1, r.bottom - 1}, s->top, rows, int(s->entries.size()));
}

LRESULT handle(HWND list, ListState& l, UINT message, WPARAM wparam, LPARAM lparam) {
    const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ComboState* s = state_of<ComboState>(l.combo);
    switch (message) {
        case WM_CREATE:
            l.combo = HWND(
                reinterpret_cast<std::uintptr_t>(reinterpret_cast<const CREATESTRUCT*>(lparam)->lpCreateParams));
            return 0;
        case WM_PAINT:
            style::paint_window(list, paint);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!s) return 0;
            bool bar = false;
            const int i = entry_at(list, *s, p, &bar);
            if (bar) {
                RECT r;
                get_client_rect(list, &r);
                s->top = page_scroll(r, p.y, s->top, rows_shown(*s), int(s->entries.size()));
                invalidate_rect(list, nullptr, FALSE);
            } else if (i >= 0) {
                l.pressed = true;
                s->hot = i;
                invalidate_rect(list, nullptr, FALSE);
            } else {
                close_up(l.combo, -1);  // a tap outside; this window is gone afterwards
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            bool bar = false;
            const int i = s && l.pressed ? entry_at(list, *s, p, &bar) : -1;
            if (i >= 0 && i != s->hot) {
                s->hot = i;
                invalidate_rect(list, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!s || !std::exchange(l.pressed, false)) return 0;
            bool bar = false;
            const int i = entry_at(list, *s, p, &bar);
            if (i >= 0) close_up(l.combo, i);  // the pick; this window is gone afterwards
            return 0;
        }
        case WM_SETTINGCHANGE:
            // Placed for the screen as it was: the screen's turn closes it without a pick.
            if (wparam == SETTINGCHANGE_ORIENTATION) close_up(l.combo, -1);
            return 0;
        default:
            return def_window_proc(list, message, wparam, lparam);
    }
}

}  // namespace

HWND open_list(HWND combo, const RECT& at) {
    HWND owner = combo;
    while (get_window_long(owner, GWL_STYLE) & WS_CHILD) owner = get_parent(owner);
    const HWND list = create_window_ex(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, u"", WS_POPUP, at.left, at.top,
                                       at.right - at.left, at.bottom - at.top, owner, 0, 0,
                                       reinterpret_cast<void*>(std::uintptr_t(combo)));
    if (!list) return 0;
    if (ListState* l = state_of<ListState>(list)) l->font = HFONT(send_message(combo, WM_GETFONT, 0, 0));
    show_window(list, SW_SHOWNOACTIVATE);
    set_capture(list);
    return list;
}

const ControlClass& combo_list_class() {
    static const ControlClass c{kClass, 0, control_proc<ListState, handle>, make_state<ListState>, nullptr};
    return c;
}

}  // namespace ce::controls
