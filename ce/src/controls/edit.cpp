// EDIT, one line. The text is the window's text; the selection runs from an anchor to
// the caret, where typing goes. Typed characters replace the selection; Backspace and
// Delete remove it or the character beside the caret; Left, Right, Home and End move
// the caret, with Shift stretching the selection, as dragging the stylus does. Every
// change of the text sends EN_CHANGE; gaining and losing the focus send EN_SETFOCUS and
// EN_KILLFOCUS. With ES_AUTOHSCROLL the text scrolls to keep the caret in view;
// without it, typing stops where the box is full.
#include <algorithm>

#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/text.h"
#include "controls/control_class.h"
#include "controls/control_support.h"

namespace ce::controls {
namespace {

constexpr int kMargin = 3;  // pixels between the frame and the text
// The layer's own message, answered for dumps of the screen: the anchor (low word) and
// the caret (high word). In the system range, so no program's message meets it.
constexpr UINT kEditGetAnchorAndCaret = 0x03F0;

struct EditState : ControlState {
    int anchor = 0;  // where the selection started
    int caret = 0;   // where it ends, and where typing goes
    int scroll = 0;  // the first character shown
    int limit = 30000;
    bool focus = false;
    bool dragging = false;
};

DWORD style_of(HWND hwnd) { return DWORD(get_window_long(hwnd, GWL_STYLE)); }

std::pair<int, int> selection(const EditState& s) { return {std::min(s.anchor, s.caret), std::max(s.anchor, s.caret)}; }

// The text as shown: dots for a password.
std::u16string shown(HWND hwnd) {
    std::u16string text = get_window_text(hwnd);
    if (style_of(hwnd) & ES_PASSWORD) std::fill(text.begin(), text.end(), u'*');
    return text;
}

int inner_width(HWND hwnd) {
    RECT r;
    get_client_rect(hwnd, &r);
    return std::max(0, int(r.right - r.left) - 2 * kMargin);
}

// Scrolls so that the caret is in view.
void keep_caret_shown(HWND hwnd, EditState& s) {
    const std::u16string text = shown(hwnd);
    const HFONT font = font_of(s);
    s.scroll = std::clamp(s.scroll, 0, int(text.size()));
    if (s.caret < s.scroll) s.scroll = s.caret;
    const int room = inner_width(hwnd);
    while (s.scroll < s.caret &&
           style::text_width(std::u16string_view(text).substr(std::size_t(s.scroll), std::size_t(s.caret - s.scroll)),
                             font) > room)
        ++s.scroll;
}

void changed_view(HWND hwnd, EditState& s) {
    keep_caret_shown(hwnd, s);
    invalidate_rect(hwnd, nullptr, FALSE);
}

void set_selection(HWND hwnd, EditState& s, int anchor, int caret) {
    const int n = get_window_text_length(hwnd);
    s.anchor = std::clamp(anchor, 0, n);
    s.caret = std::clamp(caret, 0, n);
    changed_view(hwnd, s);
}

// EM_SETSEL: an end of -1 is the text's end; a start of -1 takes the selection away.
void set_selection_message(HWND hwnd, EditState& s, int start, int end) {
    const int n = get_window_text_length(hwnd);
    if (start < 0) {
        set_selection(hwnd, s, s.caret, s.caret);
        return;
    }
    set_selection(hwnd, s, start, end < 0 ? n : end);
}

// Replaces the selection with `text` as typing does (case, digits, limit, room).
// EN_CHANGE when the text changed.
void replace_selection(HWND hwnd, EditState& s, std::u16string_view text, bool typed) {
    const DWORD style = style_of(hwnd);
    std::u16string insert(text);
    if (style & ES_UPPERCASE) insert = to_upper(insert);
    if (style & ES_LOWERCASE) insert = to_lower(insert);
    if (typed && (style & ES_NUMBER) &&
        std::any_of(insert.begin(), insert.end(), [](char16_t c) { return c < u'0' || c > u'9'; }))
        return;
    std::u16string all = get_window_text(hwnd);
    const auto [from, to] = selection(s);
    if (from == to && insert.empty()) return;
    const int room = s.limit - (int(all.size()) - (to - from));
    if (int(insert.size()) > room) insert.resize(std::size_t(std::max(room, 0)));
    std::u16string next = all;
    next.replace(std::size_t(from), std::size_t(to - from), insert);
    // Without ES_AUTOHSCROLL the text must fit the box.
    if (typed && !(style & ES_AUTOHSCROLL) && !insert.empty() &&
        style::text_width(next, font_of(s)) > inner_width(hwnd))
        return;
    if (next == all) return;
    def_window_proc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(next.c_str()));
    s.anchor = s.caret = from + int(insert.size());
    changed_view(hwnd, s);
    notify_parent(hwnd, EN_CHANGE);
}

bool shift_down() { return get_key_state(VK_SHIFT) & 0x8000; }

// Moves the caret to `to`; with Shift the anchor stays, so the selection stretches.
void move_caret(HWND hwnd, EditState& s, int to, bool stretch) { set_selection(hwnd, s, stretch ? s.anchor : to, to); }

void on_key(HWND hwnd, EditState& s, WPARAM vk) {
    const int n = get_window_text_length(hwnd);
    const bool stretch = shift_down();
    const auto [from, to] = selection(s);
    switch (vk) {
        case VK_LEFT:
            move_caret(hwnd, s, !stretch && from != to ? from : s.caret - 1, stretch);
            break;
        case VK_RIGHT:
            move_caret(hwnd, s, !stretch && from != to ? to : s.caret + 1, stretch);
            break;
        case VK_HOME:
            move_caret(hwnd, s, 0, stretch);
            break;
        case VK_END:
            move_caret(hwnd, s, n, stretch);
            break;
        case VK_DELETE:
            if (style_of(hwnd) & ES_READONLY) break;
            if (from == to && s.caret < n) s.anchor = s.caret + 1;
            replace_selection(hwnd, s, u"", false);
            break;
        default:
            break;
    }
}

void on_char(HWND hwnd, EditState& s, char16_t ch) {
    if (style_of(hwnd) & ES_READONLY) return;
    if (ch == 0x08) {  // Backspace: the selection, else the character before the caret
        if (s.anchor == s.caret && s.caret > 0) s.anchor = s.caret - 1;
        replace_selection(hwnd, s, u"", false);
        return;
    }
    if (ch < 0x20) return;  // Tab, Enter, Escape and control characters are not text
    replace_selection(hwnd, s, std::u16string_view(&ch, 1), true);
}

// The character boundary nearest to x (client coordinates).
int index_at(HWND hwnd, const EditState& s, int x) {
    const std::u16string text = shown(hwnd);
    const HFONT font = font_of(s);
    const int target = x - kMargin;
    int best = s.scroll, best_distance = 1 << 30;
    for (int i = s.scroll; i <= int(text.size()); ++i) {
        const int w = style::text_width(
            std::u16string_view(text).substr(std::size_t(s.scroll), std::size_t(i - s.scroll)), font);
        if (std::abs(w - target) < best_distance) {
            best = i;
            best_distance = std::abs(w - target);
        }
        if (w > target) break;
    }
    return best;
}

// ---- painting

void paint(HWND hwnd, HDC dc) {
    EditState* s = state_of<EditState>(hwnd);
    if (!s) return;
    RECT r;
    get_client_rect(hwnd, &r);
    const DWORD style = style_of(hwnd);
    const bool plain = (style & (ES_READONLY | WS_DISABLED)) != 0;
    set_text_color(dc, get_sys_color(COLOR_WINDOWTEXT));
    set_bk_color(dc, get_sys_color(COLOR_WINDOW));
    const HBRUSH back = parent_brush(hwnd, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                     get_sys_color_brush(plain ? COLOR_STATIC : COLOR_WINDOW));
    s = state_of<EditState>(hwnd);  // the parent may have destroyed it
    if (!s) return;
    fill_rect(dc, &r, back);
    if ((style & WS_BORDER) || (get_window_long(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        style::frame(dc, r, get_sys_color(COLOR_WINDOWFRAME));
    const COLORREF ink = (style & WS_DISABLED) ? get_sys_color(COLOR_GRAYTEXT) : get_text_color(dc);
    const std::u16string all = shown(hwnd);
    const std::u16string_view text = std::u16string_view(all).substr(std::size_t(s->scroll));
    const HFONT font = font_of(*s);
    const RECT line{r.left + kMargin, r.top, r.right - kMargin, r.bottom};
    style::draw_label(dc, text, line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP, ink, font);
    auto x_of = [&](int i) {
        return int(line.left) + style::text_width(text.substr(0, std::size_t(std::max(i - s->scroll, 0))), font);
    };
    const int top = (r.top + r.bottom - style::kTextHeight) / 2 - 1;
    const int bottom = top + style::kTextHeight + 3;
    const auto [from, to] = selection(*s);
    if (from != to && (s->focus || (style & ES_NOHIDESEL))) {
        const int begin = std::max(from, s->scroll);
        const RECT band{x_of(begin), top, std::min(x_of(to), int(line.right)), bottom};
        style::fill(dc, band, get_sys_color(COLOR_HIGHLIGHT));
        style::draw_label(dc, text.substr(std::size_t(begin - s->scroll), std::size_t(to - begin)),
                          RECT{band.left, r.top, band.right, r.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                          get_sys_color(COLOR_HIGHLIGHTTEXT), font);
    }
    if (s->focus) {
        const int x = x_of(s->caret);
        style::fill(dc, RECT{x, top, x + 1, bottom}, get_sys_color(COLOR_WINDOWTEXT));
    }
}

// ---- the procedure

LRESULT handle(HWND hwnd, EditState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    EditState* s = &state;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const bool stretch = (wparam & MK_SHIFT) != 0;
            set_focus(hwnd);
            if (!(s = state_of<EditState>(hwnd))) return 0;
            move_caret(hwnd, *s, index_at(hwnd, *s, GET_X_LPARAM(lparam)), stretch);
            s->dragging = true;
            set_capture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->dragging) move_caret(hwnd, *s, index_at(hwnd, *s, GET_X_LPARAM(lparam)), true);
            return 0;
        case WM_LBUTTONUP:
            if (s->dragging) {
                s->dragging = false;
                release_capture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (HWND(lparam) != hwnd) s->dragging = false;
            return 0;
        case WM_KEYDOWN:
            on_key(hwnd, *s, wparam);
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
        case WM_SETTEXT: {
            s->anchor = s->caret = s->scroll = 0;
            const LRESULT result = set_text(hwnd, wparam, lparam);
            notify_parent(hwnd, EN_CHANGE);
            return result;
        }
        case EM_GETSEL: {
            const auto [from, to] = selection(*s);
            if (wparam) *reinterpret_cast<DWORD*>(wparam) = DWORD(from);
            if (lparam) *reinterpret_cast<DWORD*>(lparam) = DWORD(to);
            return LRESULT(MAKELONG(WORD(from), WORD(to)));
        }
        case EM_SETSEL:
            set_selection_message(hwnd, *s, int(wparam), int(lparam));
            return 0;
        case EM_REPLACESEL:
            if (lparam) replace_selection(hwnd, *s, reinterpret_cast<const char16_t*>(lparam), false);
            return 0;
        case EM_SETREADONLY: {
            const DWORD style = style_of(hwnd);
            set_window_long(hwnd, GWL_STYLE, LONG_PTR(wparam ? style | ES_READONLY : style & ~ES_READONLY));
            invalidate_rect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case EM_LIMITTEXT:
            s->limit = wparam ? int(std::min<WPARAM>(wparam, 0x7FFFFFFE)) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return s->limit;
        case kEditGetAnchorAndCaret:
            return LRESULT(MAKELONG(WORD(s->anchor), WORD(s->caret)));
        case WM_PAINT:
            style::paint_window(hwnd, paint);
            return 0;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

void inspect(HWND hwnd, Inspection& out) {
    const LRESULT both = send_message(hwnd, kEditGetAnchorAndCaret, 0, 0);
    out.lines.push_back("selection " + std::to_string(LOWORD(std::uintptr_t(both))) + " " +
                        std::to_string(HIWORD(std::uintptr_t(both))));
}

}  // namespace

const ControlClass& edit_class() {
    static const ControlClass c{WC_EDIT, kEditAtom, control_proc<EditState, handle>, make_state<EditState>, inspect};
    return c;
}

}  // namespace ce::controls
