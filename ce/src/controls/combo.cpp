// COMBOBOX: a drop-down list (CBS_DROPDOWNLIST) or an editable drop-down (CBS_DROPDOWN,
// and a combo without type bits), sorted with CBS_SORT in the locale's order without
// case. Each entry carries its item data wherever it moves. Messages set the selection
// silently; a user's choice (a pick in the drop-down, arrows or a letter on the closed
// combo) sends CBN_SELCHANGE, and typed text leaves no entry selected.
#include "controls/combo.h"

#include <algorithm>

#include "ce/input.h"
#include "ce/locale.h"
#include "ce/system.h"
#include "controls/control_class.h"

namespace ce::controls {
namespace {

constexpr int kEditId = 1001;  // the text field's id, as the platform numbers it

bool editable(HWND hwnd) { return (get_window_long(hwnd, GWL_STYLE) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST; }

bool same_text(std::u16string_view a, std::u16string_view b) {
    return compare_string(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, b) == CSTR_EQUAL;
}

bool in_range(const ComboState& s, WPARAM index) { return index < s.entries.size(); }

// The text field's text, set by the combo: not the user's typing.
void set_field(ComboState& s, const char16_t* text) {
    if (!s.edit) return;
    s.quiet = true;
    send_message(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    s.quiet = false;
}

// What the combo shows for its selection: the field's text, the window's text.
void show_selection(HWND hwnd, ComboState& s) {
    const std::u16string text = s.selected >= 0 ? s.entries[std::size_t(s.selected)].text : u"";
    def_window_proc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    set_field(s, text.c_str());
    invalidate_rect(hwnd, nullptr, FALSE);
    if (s.list) invalidate_rect(s.list, nullptr, FALSE);
}

void set_selection(HWND hwnd, ComboState& s, int index) {
    s.selected = index;
    s.hot = index;
    show_selection(hwnd, s);
}

// A user's choice of entry: selected, then CBN_SELCHANGE.
void choose(HWND hwnd, ComboState& s, int index) {
    if (index < 0 || index >= int(s.entries.size())) return;
    set_selection(hwnd, s, index);
    notify_parent(hwnd, CBN_SELCHANGE);
}

LRESULT insert(ComboState& s, int index, const char16_t* text) {
    if (!text) text = u"";
    if (index < -1 || index > int(s.entries.size())) return CB_ERR;
    if (index == -1) index = int(s.entries.size());
    s.entries.insert(s.entries.begin() + index, ComboEntry{text, 0});
    if (s.selected >= index) ++s.selected;
    if (s.hot >= index) ++s.hot;
    if (s.list) invalidate_rect(s.list, nullptr, FALSE);
    return index;
}

// Where CB_ADDSTRING puts a text: at the end, or after the entries that sort before
// it or equal to it.
int add_position(HWND hwnd, const ComboState& s, std::u16string_view text) {
    if (!(get_window_long(hwnd, GWL_STYLE) & CBS_SORT)) return int(s.entries.size());
    const auto at = std::upper_bound(
        s.entries.begin(), s.entries.end(), text, [](std::u16string_view t, const ComboEntry& e) {
            return compare_string(LOCALE_USER_DEFAULT, NORM_IGNORECASE, t, e.text) == CSTR_LESS_THAN;
        });
    return int(at - s.entries.begin());
}

LRESULT remove(HWND hwnd, ComboState& s, WPARAM index) {
    if (!in_range(s, index)) return CB_ERR;
    const int i = int(index);
    s.entries.erase(s.entries.begin() + i);
    if (s.hot >= i) --s.hot;
    if (s.selected == i)
        set_selection(hwnd, s, -1);
    else if (s.selected > i)
        --s.selected;
    s.top = std::clamp(s.top, 0, std::max(0, int(s.entries.size()) - rows_shown(s)));
    if (s.list) invalidate_rect(s.list, nullptr, FALSE);
    return LRESULT(s.entries.size());
}

// The first entry after `start` (wrapping; -1 searches all) that `match` accepts.
template <class Match>
LRESULT find(const ComboState& s, WPARAM start, Match match) {
    const int n = int(s.entries.size());
    const int from = in_range(s, start) ? int(start) + 1 : 0;
    for (int step = 0; step < n; ++step) {
        const int i = (from + step) % n;
        if (match(s.entries[std::size_t(i)].text)) return i;
    }
    return CB_ERR;
}

LRESULT find_prefix(const ComboState& s, WPARAM start, const char16_t* text) {
    if (!text) return CB_ERR;
    const std::u16string_view want = text;
    return find(s, start, [&](std::u16string_view t) {
        return t.size() >= want.size() && same_text(t.substr(0, want.size()), want);
    });
}

// ---- focus: the combo and its text field count as one

void focus_in(HWND hwnd) {
    ComboState* s = state_of<ComboState>(hwnd);
    if (!s || s->focus) return;
    s->focus = true;
    invalidate_rect(hwnd, nullptr, FALSE);
    notify_parent(hwnd, CBN_SETFOCUS);
}

void focus_out(HWND hwnd, HWND next) {
    ComboState* s = state_of<ComboState>(hwnd);
    if (!s || !s->focus || next == hwnd || (next && next == s->edit)) return;
    s->focus = false;
    invalidate_rect(hwnd, nullptr, FALSE);
    close_up(hwnd, -1);
    if (state_of<ComboState>(hwnd)) notify_parent(hwnd, CBN_KILLFOCUS);
}

// Keys the combo takes whether it or its text field has the focus.
bool on_key(HWND hwnd, WPARAM key) {
    ComboState* s = state_of<ComboState>(hwnd);
    if (!s) return false;
    const bool dropped = s->list != 0;
    const bool alt = get_key_state(VK_MENU) & 0x8000;
    // A drop-down list takes Left and Right as Up and Down; a text field keeps them.
    if (!s->edit && key == VK_LEFT) key = VK_UP;
    if (!s->edit && key == VK_RIGHT) key = VK_DOWN;
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (dropped)
            close_up(hwnd, -1);
        else
            drop(hwnd);
        return true;
    }
    if (key == VK_UP || key == VK_DOWN) {
        const int from = dropped ? s->hot : s->selected;
        const int to = std::clamp(from + (key == VK_DOWN ? 1 : -1), 0, int(s->entries.size()) - 1);
        if (to == from || s->entries.empty()) return true;
        if (!dropped) {
            choose(hwnd, *s, to);
            return true;
        }
        s->hot = to;
        scroll_to(*s, to);
        invalidate_rect(s->list, nullptr, FALSE);
        return true;
    }
    if (dropped && key == VK_RETURN) {
        close_up(hwnd, s->hot);
        return true;
    }
    if (dropped && key == VK_ESCAPE) {
        close_up(hwnd, -1);
        return true;
    }
    return false;
}

LRESULT dialog_code(HWND hwnd, LRESULT own) {
    const ComboState* s = state_of<ComboState>(hwnd);
    return own | DLGC_WANTARROWS | (s && s->list ? DLGC_WANTALLKEYS : 0);
}

// The text field draws in its combo's font and, with its combo, enabled or not.
// Both draw again after a change (the combo's paint and the field's call this).
void follow_combo(HWND edit, HWND combo) {
    bool changed = false;
    const HFONT font = HFONT(send_message(combo, WM_GETFONT, 0, 0));
    if (HFONT(send_message(edit, WM_GETFONT, 0, 0)) != font) {
        send_message(edit, WM_SETFONT, WPARAM(font), FALSE);
        changed = true;
    }
    const LONG_PTR style = get_window_long(edit, GWL_STYLE);
    const LONG_PTR disabled = get_window_long(combo, GWL_STYLE) & WS_DISABLED;
    if ((style & WS_DISABLED) != disabled) {
        set_window_long(edit, GWL_STYLE, (style & ~LONG_PTR(WS_DISABLED)) | disabled);
        changed = true;
    }
    if (changed) invalidate_rect(edit, nullptr, FALSE);
}

// The text field's procedure: the edit's, with the combo's keys and focus on top.
LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const WNDPROC base = edit_class().proc;
    const HWND combo = get_parent(hwnd);
    switch (message) {
        case WM_PAINT:
            follow_combo(hwnd, combo);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_CHAR:
            if (!is_window_enabled(combo)) return 0;  // a disabled combo's field takes nothing
            break;
        case WM_GETDLGCODE:
            return dialog_code(combo, base(hwnd, message, wparam, lparam));
        case WM_KEYDOWN:
            if (on_key(combo, wparam)) return 0;
            break;
        case WM_SETFOCUS: {
            const LRESULT r = base(hwnd, message, wparam, lparam);
            focus_in(combo);
            return r;
        }
        case WM_KILLFOCUS: {
            const LRESULT r = base(hwnd, message, wparam, lparam);
            focus_out(combo, HWND(wparam));
            return r;
        }
        default:
            break;
    }
    return base(hwnd, message, wparam, lparam);
}

constexpr int kField = kComboRow + 4;

// The platform counts the drop-down in a combo's height: a height past the field's is
// the drop-down's, and the window keeps the field's. A smaller one leaves the drop-down
// as it was.
void sized(HWND hwnd, ComboState& s, int cx, int cy) {
    if (cy > kField) {
        s.list_height = cy - kField;
        set_window_pos(hwnd, 0, 0, 0, cx, kField, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;  // the field follows in the WM_SIZE this sends
    }
    if (s.edit) move_window(s.edit, 1, 1, std::max(cx - kComboButton - 1, 0), std::max(cy - 2, 0), TRUE);
}

// The window shrinks to its field in the WM_SIZE that follows.
void create(HWND hwnd, ComboState& s, const CREATESTRUCT* cs) {
    s.list_height = std::max(cs->cy - kField, kComboRow + 2);
    if (!editable(hwnd)) return;
    // Inside the combo's frame, left of the arrow.
    const HWND edit = create_window_ex(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 1, 1,
                                       std::max(cs->cx - kComboButton - 1, 0), kField - 2, hwnd, HMENU(kEditId), 0,
                                       nullptr);
    if (ComboState* now = state_of<ComboState>(hwnd); now && edit) {
        now->edit = edit;
        set_window_long(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&edit_proc));
    }
}

// ---- painting: the field (the selection's text, unless a text field covers it) and
// the arrow

void paint(HWND hwnd, HDC dc) {
    const ComboState* s = state_of<ComboState>(hwnd);
    if (!s) return;
    RECT r;
    get_client_rect(hwnd, &r);
    const bool enabled = !(get_window_long(hwnd, GWL_STYLE) & WS_DISABLED);
    const COLORREF edge = get_sys_color(COLOR_WINDOWFRAME);
    const RECT button{r.right - kComboButton, r.top, r.right, r.bottom};
    if (s->edit) follow_combo(s->edit, hwnd);
    const RECT field{r.left, r.top, button.left + 1, r.bottom};
    style::frame(dc, field, edge);
    if (!s->edit) {
        set_text_color(dc, get_sys_color(COLOR_WINDOWTEXT));
        set_bk_color(dc, get_sys_color(COLOR_WINDOW));
        const RECT back{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
        fill_rect(dc, &back, parent_brush(hwnd, dc, WM_CTLCOLORLISTBOX, get_sys_color_brush(COLOR_WINDOW)));
        const RECT inner{field.left + 2, field.top + 2, field.right - 2, field.bottom - 2};
        const bool marked = s->focus && !s->list && s->selected >= 0;
        if (marked) style::fill(dc, inner, get_sys_color(COLOR_HIGHLIGHT));
        const COLORREF ink = !enabled ? get_sys_color(COLOR_GRAYTEXT)
                             : marked ? get_sys_color(COLOR_HIGHLIGHTTEXT)
                                      : get_text_color(dc);
        if (s->selected >= 0)
            style::draw_label(dc, s->entries[std::size_t(s->selected)].text,
                              RECT{inner.left + 1, inner.top, inner.right, inner.bottom},
                              DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink, font_of(*s));
    }
    style::fill(dc, button, get_sys_color(s->list ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    style::frame(dc, button, edge);
    // A small arrow pointing down.
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
    const COLORREF ink = get_sys_color(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < 4; ++row) style::fill(dc, RECT{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, ink);
}

// ---- the procedure

LRESULT handle(HWND hwnd, ComboState& s, UINT message, WPARAM wparam, LPARAM lparam) {
    const int index = int(wparam);
    const auto* text = reinterpret_cast<const char16_t*>(lparam);
    switch (message) {
        case WM_CREATE:
            create(hwnd, s, reinterpret_cast<const CREATESTRUCT*>(lparam));
            return 0;
        case WM_SIZE:
            sized(hwnd, s, LOWORD(std::uintptr_t(lparam)), HIWORD(std::uintptr_t(lparam)));
            return 0;
        case WM_SETFONT:
            if (s.edit) send_message(s.edit, WM_SETFONT, wparam, FALSE);
            return 0;
        case WM_ENABLE:
            if (s.edit) follow_combo(s.edit, hwnd);
            return 0;
        case WM_DESTROY:
            if (s.list) destroy_window(std::exchange(s.list, HWND(0)));
            return 0;
        case WM_GETDLGCODE:
            return dialog_code(hwnd, 0);
        case WM_SETFOCUS:
            if (s.edit)
                set_focus(s.edit);
            else
                focus_in(hwnd);
            return 0;
        case WM_KILLFOCUS:
            focus_out(hwnd, HWND(wparam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            set_focus(hwnd);
            if (ComboState* now = state_of<ComboState>(hwnd)) {
                if (now->list)
                    close_up(hwnd, -1);
                else
                    drop(hwnd);
            }
            return 0;
        case WM_KEYDOWN:
            on_key(hwnd, wparam);
            return 0;
        case WM_CHAR: {
            // A drop-down list goes to the next entry starting with the letter typed.
            const char16_t typed[2] = {char16_t(wparam), 0};
            if (s.edit || typed[0] < 0x20) return 0;
            const LRESULT found = find_prefix(s, WPARAM(s.list ? s.hot : s.selected), typed);
            if (found == CB_ERR) return 0;
            if (!s.list) {
                if (found != s.selected) choose(hwnd, s, int(found));
                return 0;
            }
            s.hot = int(found);
            scroll_to(s, s.hot);
            invalidate_rect(s.list, nullptr, FALSE);
            return 0;
        }
        case WM_COMMAND:
            // The text field's edits: the typed text is no entry's.
            if (s.edit && !s.quiet && HWND(lparam) == s.edit && HIWORD(wparam) == EN_CHANGE) {
                const std::u16string typed = get_window_text(s.edit);
                def_window_proc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
                s.selected = -1;
                notify_parent(hwnd, CBN_EDITCHANGE);
            }
            return 0;
        case WM_SETTEXT:
            set_field(s, text ? text : u"");
            return set_text(hwnd, wparam, lparam);
        case WM_PAINT:
            style::paint_window(hwnd, paint);
            return 0;
        case CB_ADDSTRING:
            return insert(s, add_position(hwnd, s, text ? text : u""), text);
        case CB_INSERTSTRING:
            return insert(s, index, text);
        case CB_DELETESTRING:
            return remove(hwnd, s, wparam);
        case CB_RESETCONTENT:
            s.entries.clear();
            s.top = 0;
            if (s.selected >= 0) set_selection(hwnd, s, -1);
            s.hot = -1;
            return CB_OKAY;
        case CB_GETCOUNT:
            return LRESULT(s.entries.size());
        case CB_GETCURSEL:
            return s.selected;
        case CB_SETCURSEL:
            if (index == -1) {
                set_selection(hwnd, s, -1);
                return CB_ERR;
            }
            if (!in_range(s, wparam)) return CB_ERR;
            set_selection(hwnd, s, index);
            return index;
        case CB_GETLBTEXTLEN:
            return in_range(s, wparam) ? LRESULT(s.entries[wparam].text.size()) : CB_ERR;
        case CB_GETLBTEXT: {
            // No count comes with it: the caller sized the buffer with CB_GETLBTEXTLEN.
            if (!in_range(s, wparam) || !lparam) return CB_ERR;
            const std::u16string& t = s.entries[wparam].text;
            return copy_text(t, reinterpret_cast<char16_t*>(lparam), int(t.size()) + 1);
        }
        case CB_GETITEMDATA:
            return in_range(s, wparam) ? s.entries[wparam].data : CB_ERR;
        case CB_SETITEMDATA:
            if (!in_range(s, wparam)) return CB_ERR;
            s.entries[wparam].data = lparam;
            return CB_OKAY;
        case CB_FINDSTRINGEXACT:
            if (!text) return CB_ERR;
            return find(s, wparam, [&](std::u16string_view t) { return same_text(t, text); });
        case CB_FINDSTRING:
            return find_prefix(s, wparam, text);
        case CB_SELECTSTRING: {
            const LRESULT found = find_prefix(s, wparam, text);
            if (found != CB_ERR) set_selection(hwnd, s, int(found));
            return found;
        }
        case CB_SHOWDROPDOWN:
            if (wparam && !s.list)
                drop(hwnd);
            else if (!wparam && s.list)
                close_up(hwnd, -1);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s.list ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT:
            if (!lparam) return CB_ERR;
            if (s.list)
                get_window_rect(s.list, reinterpret_cast<RECT*>(lparam));
            else {
                RECT r;
                get_window_rect(hwnd, &r);
                *reinterpret_cast<RECT*>(lparam) = RECT{r.left, r.bottom, r.right, r.bottom + s.list_height};
            }
            return TRUE;
        case CB_GETITEMHEIGHT:
            return kComboRow;
        case CB_GETTOPINDEX:
            return s.top;
        case CB_SETTOPINDEX:
            if (!in_range(s, wparam)) return CB_ERR;
            s.top = std::min(index, std::max(0, int(s.entries.size()) - rows_shown(s)));
            if (s.list) invalidate_rect(s.list, nullptr, FALSE);
            return CB_OKAY;
        case CB_GETEDITSEL:
            return s.edit ? send_message(s.edit, EM_GETSEL, wparam, lparam) : CB_ERR;
        case CB_SETEDITSEL:
            if (!s.edit) return CB_ERR;
            send_message(s.edit, EM_SETSEL, WPARAM(short(LOWORD(std::uintptr_t(lparam)))),
                         LPARAM(short(HIWORD(std::uintptr_t(lparam)))));
            return TRUE;
        case CB_LIMITTEXT:
            return s.edit ? send_message(s.edit, EM_LIMITTEXT, wparam, 0) : CB_ERR;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

void inspect(HWND hwnd, Inspection& out) {
    if (send_message(hwnd, CB_GETDROPPEDSTATE, 0, 0)) out.words.push_back("dropped");
    const int count = int(send_message(hwnd, CB_GETCOUNT, 0, 0));
    const int selected = int(send_message(hwnd, CB_GETCURSEL, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::u16string text(std::size_t(std::max<LRESULT>(send_message(hwnd, CB_GETLBTEXTLEN, WPARAM(i), 0), 0)),
                            u'\0');
        send_message(hwnd, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        out.lines.push_back("entry " + std::to_string(i) + " " + quoted(text.c_str()) +
                            (i == selected ? " selected" : ""));
    }
}

}  // namespace

int rows_shown(const ComboState& s) {
    const int rows = std::clamp((s.list_height - 2) / kComboRow, 1, std::max(1, int(s.entries.size())));
    return s.fit > 0 ? std::min(rows, s.fit) : rows;
}

void scroll_to(ComboState& s, int index) {
    const int rows = rows_shown(s);
    if (index < s.top)
        s.top = index;
    else if (index >= s.top + rows)
        s.top = index - rows + 1;
    s.top = std::clamp(s.top, 0, std::max(0, int(s.entries.size()) - rows));
}

// Under the combo; above it when it does not fit below and fits better there, cut to
// what the screen holds.
RECT list_place(const RECT& combo, int height) {
    const int screen = get_system_metrics(SM_CYSCREEN);
    const int below = screen - combo.bottom, above = combo.top;
    if (height <= below || below >= above)
        return RECT{combo.left, combo.bottom, combo.right, combo.bottom + std::min(height, below)};
    return RECT{combo.left, combo.top - std::min(height, above), combo.right, combo.top};
}

void drop(HWND combo) {
    notify_parent(combo, CBN_DROPDOWN);  // the parent may fill the list now
    ComboState* s = state_of<ComboState>(combo);
    if (!s || s->list) return;
    s->hot = s->selected;
    RECT r;
    get_window_rect(combo, &r);
    s->fit = 0;
    const RECT room = list_place(r, rows_shown(*s) * kComboRow + 2);
    s->fit = std::max(1, int(room.bottom - room.top - 2) / kComboRow);
    scroll_to(*s, std::max(s->selected, 0));
    const HWND list = open_list(combo, list_place(r, rows_shown(*s) * kComboRow + 2));
    if ((s = state_of<ComboState>(combo))) s->list = list;
    invalidate_rect(combo, nullptr, FALSE);
}

void close_up(HWND combo, int pick) {
    ComboState* s = state_of<ComboState>(combo);
    if (!s || !s->list) return;
    const HWND list = std::exchange(s->list, HWND(0));
    const bool picked = pick >= 0 && pick < int(s->entries.size());
    if (picked) set_selection(combo, *s, pick);
    release_capture();
    destroy_window(list);
    invalidate_rect(combo, nullptr, FALSE);
    // Whether the user picked comes first: a parent acting on the close-up knows it then.
    notify_parent(combo, picked ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!state_of<ComboState>(combo)) return;
    notify_parent(combo, CBN_CLOSEUP);
    if (picked && state_of<ComboState>(combo)) notify_parent(combo, CBN_SELCHANGE);
}

const ControlClass& combo_class() {
    static const ControlClass c{WC_COMBOBOX, kComboBoxAtom, control_proc<ComboState, handle>, make_state<ComboState>,
                                inspect};
    return c;
}

}  // namespace ce::controls
