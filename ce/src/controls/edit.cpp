// EDIT, one line: the text is the window's text; typed characters replace the
// selection, Backspace and Delete remove, and every change sends EN_CHANGE. Gaining
// and losing the focus send EN_SETFOCUS and EN_KILLFOCUS.
#include <algorithm>

#include "ce/dialog.h"
#include "ce/input.h"
#include "controls/control_class.h"
#include "controls/control_support.h"

namespace ce::controls {
namespace {

struct EditState : ControlState {
    int anchor = 0;  // where the selection started
    int caret = 0;   // where it ends, and where typing goes
    bool focus = false;
};

int length(HWND hwnd) { return get_window_text_length(hwnd); }

std::pair<int, int> selection(const EditState& s) {
    return {std::min(s.anchor, s.caret), std::max(s.anchor, s.caret)};
}

void set_selection(HWND hwnd, EditState& s, int anchor, int caret) {
    const int n = length(hwnd);
    // -1 (or past the end) means the end; a start of -1 takes the selection away.
    if (anchor < 0) anchor = caret = std::clamp(caret < 0 ? n : caret, 0, n);
    s.anchor = std::clamp(anchor, 0, n);
    s.caret = caret < 0 ? n : std::clamp(caret, 0, n);
    invalidate_rect(hwnd, nullptr, FALSE);
}

bool read_only(HWND hwnd) { return get_window_long(hwnd, GWL_STYLE) & ES_READONLY; }

// Replaces the selection with `text`; EN_CHANGE when anything changed.
void replace_selection(HWND hwnd, EditState& s, std::u16string_view text) {
    std::u16string all = get_window_text(hwnd);
    const auto [from, to] = selection(s);
    if (from == to && text.empty()) return;
    all.replace(std::size_t(from), std::size_t(to - from), text);
    def_window_proc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(all.c_str()));
    s.anchor = s.caret = from + int(text.size());
    invalidate_rect(hwnd, nullptr, FALSE);
    notify_parent(hwnd, EN_CHANGE);
}

void on_char(HWND hwnd, EditState& s, char16_t ch) {
    if (read_only(hwnd)) return;
    if (ch == 0x08) {  // Backspace: the selection, else the character before the caret
        if (s.anchor == s.caret && s.caret > 0) s.anchor = s.caret - 1;
        replace_selection(hwnd, s, u"");
        return;
    }
    if (ch < 0x20) return;
    replace_selection(hwnd, s, std::u16string_view(&ch, 1));
}

void paint(HWND hwnd, HDC dc) {
    RECT r;
    get_client_rect(hwnd, &r);
    const DWORD style = DWORD(get_window_long(hwnd, GWL_STYLE));
    const bool plain = (style & ES_READONLY) || (style & WS_DISABLED);
    set_text_color(dc, get_sys_color(COLOR_WINDOWTEXT));
    set_bk_color(dc, get_sys_color(COLOR_WINDOW));
    const HBRUSH back = parent_brush(hwnd, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                     get_sys_color_brush(plain ? COLOR_STATIC : COLOR_WINDOW));
    fill_rect(dc, &r, back);
    style::frame(dc, r, get_sys_color(COLOR_WINDOWFRAME));
    if (EditState* s = state_of<EditState>(hwnd)) {
        const COLORREF ink = (style & WS_DISABLED) ? get_sys_color(COLOR_GRAYTEXT) : get_text_color(dc);
        style::draw_label(dc, get_window_text(hwnd), RECT{r.left + 3, r.top, r.right - 3, r.bottom},
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink, font_of(*s));
    }
}

LRESULT handle(HWND hwnd, EditState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    EditState* s = &state;
    LRESULT result = 0;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            set_focus(hwnd);
            return 0;
        case WM_CHAR:
            on_char(hwnd, *s, char16_t(wparam));
            return 0;
        case WM_SETFOCUS:
            s->focus = true;
            invalidate_rect(hwnd, nullptr, FALSE);
            notify_parent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            invalidate_rect(hwnd, nullptr, FALSE);
            notify_parent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_SETTEXT:
            result = def_window_proc(hwnd, message, wparam, lparam);
            s->anchor = s->caret = 0;
            invalidate_rect(hwnd, nullptr, TRUE);
            return result;
        case EM_GETSEL: {
            const auto [from, to] = selection(*s);
            if (wparam) *reinterpret_cast<DWORD*>(wparam) = DWORD(from);
            if (lparam) *reinterpret_cast<DWORD*>(lparam) = DWORD(to);
            return LRESULT(MAKELONG(WORD(from), WORD(to)));
        }
        case EM_SETSEL:
            set_selection(hwnd, *s, int(wparam), int(lparam));
            return 0;
        case EM_REPLACESEL:
            if (lparam) replace_selection(hwnd, *s, reinterpret_cast<const char16_t*>(lparam));
            return 0;
        case EM_SETREADONLY: {
            const DWORD style = DWORD(get_window_long(hwnd, GWL_STYLE));
            set_window_long(hwnd, GWL_STYLE, LONG_PTR(wparam ? style | ES_READONLY : style & ~ES_READONLY));
            invalidate_rect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case WM_PAINT:
            style::paint_window(hwnd, paint);
            return 0;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

void inspect(HWND hwnd, Inspection& out) {
    DWORD from = 0, to = 0;
    send_message(hwnd, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    if (from != to) out.lines.push_back("selection " + std::to_string(from) + " " + std::to_string(to));
}

}  // namespace

const ControlClass& edit_class() {
    static const ControlClass c{WC_EDIT, kEditAtom, control_proc<EditState, handle>, make_state<EditState>, inspect};
    return c;
}

}  // namespace ce::controls
