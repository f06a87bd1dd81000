// BUTTON: push and default push buttons, check boxes (two and three states, automatic
// or not), radio buttons (automatic ones keep one checked per group), group boxes and
// owner-drawn buttons. A tap pushes the button while the stylus stays on it and clicks
// it when lifted there; Space does the same from the keyboard. A click toggles an
// automatic box, checks an automatic radio button and sends BN_CLICKED.
#include "ce/dialog.h"
#include "ce/input.h"
#include "controls/control_class.h"
#include "controls/control_support.h"

namespace ce::controls {
namespace {

// The button procedure keeps one ButtonState per window and reads the button's kind from the type
// bits of its style each time, so a BM_SETSTYLE takes effect at once. Stylus, keyboard and BM_*
// messages change the pushed and check state through set_pushed and set_check, which repaint only
// on a real change. click applies the automatic check rules and then tells the parent. WM_PAINT
// picks one of four painters by kind from a copy of the state. button_class ties the procedure,
// the state factory and the inspection hook to the BUTTON class.
struct ButtonState : ControlState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool focus = false;
    bool tracking = false;  // the stylus went down on the button and holds the capture
};

// The style's type bits, read fresh on each call rather than cached in the state.
DWORD kind(HWND hwnd) { return DWORD(get_window_long(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool is_check(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool is_radio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// Repaints without erasing, and only when the pushed look actually changes, so repeated mouse
// moves inside the button cost nothing.
void set_pushed(HWND hwnd, ButtonState& s, bool pushed) {
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    invalidate_rect(hwnd, nullptr, FALSE);
}

// Check values are ignored for push buttons, group boxes and owner-drawn buttons. An indeterminate
// request on a two-state box is turned into a check, e.g. BM_SETCHECK with BST_INDETERMINATE on a
// BS_AUTOCHECKBOX leaves it BST_CHECKED.
void set_check(HWND hwnd, ButtonState& s, WPARAM check) {
    const DWORD k = kind(hwnd);
    if (!is_check(k) && !is_radio(k)) return;
    if (check == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE) check = BST_CHECKED;
    if (s.check == check) return;
    s.check = check;
    invalidate_rect(hwnd, nullptr, FALSE);
}

// The other radio buttons of the group lose their check.
void uncheck_group(HWND hwnd) {
    const HWND dialog = get_parent(hwnd);
    // Walks the group forward from this button until the walk comes back to it, returns 0, or
    // stalls on the same window. Only siblings that answer WM_GETDLGCODE with DLGC_RADIOBUTTON are
    // unchecked, so other controls in the group keep their state.
    for (HWND other = get_next_dlg_group_item(dialog, hwnd, FALSE); other && other != hwnd;) {
        if (send_message(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            send_message(other, BM_SETCHECK, BST_UNCHECKED, 0);
        const HWND next = get_next_dlg_group_item(dialog, other, FALSE);
        if (next == other) break;
        other = next;
    }
}

// Every kind sends BN_CLICKED, but only the automatic kinds change their own check; manual boxes
// and radio buttons leave that to the parent.
void click(HWND hwnd) {
    ButtonState* s = state_of<ButtonState>(hwnd);
    if (!s) return;
    switch (kind(hwnd)) {
        case BS_AUTOCHECKBOX:
            set_check(hwnd, *s, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            // With the platform's values 0, 1 and 2 this cycles unchecked, checked, indeterminate,
            // then back to unchecked.
            set_check(hwnd, *s, (s->check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            set_check(hwnd, *s, BST_CHECKED);
            // Checks this button before clearing the others, so the group is never left with none
            // checked.
            uncheck_group(hwnd);
            break;
        default:
            break;
    }
    notify_parent(hwnd, BN_CLICKED);
}

// Dialog navigation uses these codes to find radio groups and the default push button.
LRESULT dialog_code(HWND hwnd) {
    const DWORD k = kind(hwnd);
    if (k == BS_GROUPBOX) return DLGC_STATIC;
    if (is_radio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    return DLGC_BUTTON;
}

// ---- painting

// The button's text without its '&' markers ("&&" is one '&').
std::u16string label_of(HWND hwnd) {
    const std::u16string raw = get_window_text(hwnd);
    std::u16string out;
    // An '&' drops out and the character after it is kept as is, so "&&Save" becomes "&Save" and
    // "Sa&ve" becomes "Save"; a trailing '&' is kept.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&' && i + 1 < raw.size()) ++i;
        out += raw[i];
    }
    return out;
}

UINT text_format(DWORD style, UINT horizontal_default) {
    UINT f = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    // Masking with BS_CENTER yields the left, right or centre bits; any other value, such as no
    // alignment bits, takes horizontal_default.
    switch (style & BS_CENTER) {
        case BS_LEFT:
            f |= DT_LEFT;
            break;
        case BS_RIGHT:
            f |= DT_RIGHT;
            break;
        case BS_CENTER:
            f |= DT_CENTER;
            break;
        default:
            f |= horizontal_default;
            break;
    }
    // Top or bottom alone picks that edge; neither or both centre the text vertically.
    if ((style & BS_VCENTER) == BS_TOP)
        f |= DT_TOP;
    else if ((style & BS_VCENTER) == BS_BOTTOM)
        f |= DT_BOTTOM;
    else
        f |= DT_VCENTER;
    return f;
}

void paint_push(HWND hwnd, HDC dc, const ButtonState& s, DWORD style, const RECT& r) {
    const bool enabled = !(style & WS_DISABLED);
    // A pushed button is drawn inverted, highlight face with highlight text.
    style::fill(dc, r, get_sys_color(s.pushed ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    const COLORREF edge = get_sys_color(COLOR_WINDOWFRAME);
    style::frame(dc, r, edge);
    // The default push button gets a second frame one pixel inside the first.
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        style::frame(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, edge);
    // The focus frame is hidden while pushed, since the highlight face already marks the button.
    if (s.focus && !s.pushed)
        style::frame(dc, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, get_sys_color(COLOR_BTNSHADOW));
    const COLORREF ink = !enabled   ? get_sys_color(COLOR_GRAYTEXT)
                         : s.pushed ? get_sys_color(COLOR_HIGHLIGHTTEXT)
                                    : get_sys_color(COLOR_BTNTEXT);
    style::draw_label(dc, label_of(hwnd), RECT{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1},
                      text_format(style, DT_CENTER), ink, font_of(s));
}

void paint_mark(HDC dc, const ButtonState& s, bool radio, RECT box, bool enabled) {
    const COLORREF ink = get_sys_color(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // The brush and pen are selected, used and restored before being deleted, so the DC never
    // holds a deleted object.
    const HBRUSH face = create_solid_brush(get_sys_color(s.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    const HPEN pen = create_pen(PS_SOLID, 1, ink);
    const HGDIOBJ old_brush = select_object(dc, face), old_pen = select_object(dc, pen);
    if (radio)
        ellipse(dc, box.left, box.top, box.right, box.bottom);
    else
        rectangle(dc, box.left, box.top, box.right, box.bottom);
    select_object(dc, old_brush);
    select_object(dc, old_pen);
    delete_object(face);
    delete_object(pen);
    if (s.check == BST_UNCHECKED) return;
    if (radio) {
        const HBRUSH dot = create_solid_brush(ink);
        const HGDIOBJ old = select_object(dc, dot);
        // The null pen keeps the dot free of an outline, so it is one solid colour.
        const HGDIOBJ no_pen = select_object(dc, get_stock_object(NULL_PEN));
        ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        select_object(dc, old);
        select_object(dc, no_pen);
        delete_object(dot);
        return;
    }
    if (s.check == BST_INDETERMINATE) {
        style::fill(dc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, get_sys_color(COLOR_GRAYTEXT));
        return;
    }
    style::tick(dc, box, ink);
}

void paint_check(HWND hwnd, HDC dc, const ButtonState& s, DWORD style, const RECT& r) {
    const bool enabled = !(style & WS_DISABLED);
    set_text_color(dc, get_sys_color(COLOR_STATICTEXT));
    set_bk_color(dc, get_sys_color(COLOR_STATIC));
    // The background brush comes from the parent through WM_CTLCOLORSTATIC, after the static
    // colours were set on the DC.
    fill_rect(dc, &r, parent_brush(hwnd, dc, WM_CTLCOLORSTATIC, get_sys_color_brush(COLOR_STATIC)));
    // The text colour is read back from the DC after the parent had its turn, so a colour the
    // parent set in WM_CTLCOLORSTATIC is used.
    const COLORREF ink = enabled ? get_text_color(dc) : get_sys_color(COLOR_GRAYTEXT);
    // The mark is centred vertically: with a 20-pixel rect from 0 and a 12-pixel mark, top is (0 +
    // 20 - 12) / 2 = 4.
    const int m = style::kMarkSize, top = (r.top + r.bottom - m) / 2;
    const bool left_text = (style & BS_LEFTTEXT) != 0;
    const RECT box = left_text ? RECT{r.right - m, top, r.right, top + m} : RECT{r.left, top, r.left + m, top + m};
    paint_mark(dc, s, is_radio(style & BS_TYPEMASK), box, enabled);
    RECT text = left_text ? RECT{r.left, r.top, box.left - style::kGap, r.bottom}
                          : RECT{box.right + style::kGap, r.top, r.right, r.bottom};
    const std::u16string label = label_of(hwnd);
    style::draw_label(dc, label, text, text_format(style, DT_LEFT), ink, font_of(s));
    if (s.focus) {
        // The focus frame hugs the label's width plus 2 but never extends past the text area.
        const LONG right = std::min<LONG>(text.right, text.left + style::text_width(label, font_of(s)) + 2);
        style::frame(dc, RECT{text.left - 2, r.top, right, r.bottom}, get_sys_color(COLOR_BTNSHADOW));
    }
}

void paint_group(HWND hwnd, HDC dc, const ButtonState& s, const RECT& r) {
    fill_rect(dc, &r, parent_brush(hwnd, dc, WM_CTLCOLORSTATIC, get_sys_color_brush(COLOR_STATIC)));
    const int half = style::kTextHeight / 2;
    // The frame starts half a text line down so the title sits across its top edge.
    style::frame(dc, RECT{r.left, r.top + half, r.right, r.bottom}, get_sys_color(COLOR_BTNSHADOW));
    const std::u16string text = label_of(hwnd);
    if (text.empty()) return;
    RECT band{r.left + 6, r.top, r.right - 6, r.top + style::kTextHeight + 2};
    RECT measure = band;
    const HGDIOBJ old = select_object(dc, font_of(s));
    // DT_CALCRECT only measures; the font is selected for it and restored right after.
    draw_text(dc, text.c_str(), int(text.size()), &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    select_object(dc, old);
    // Paints the static colour behind the title, 2 pixels wider on each side, so the frame line
    // does not show through the text.
    style::fill(dc, RECT{band.left - 2, band.top, std::min(measure.right + 2, band.right), band.bottom},
                get_sys_color(COLOR_STATIC));
    style::draw_label(dc, text, band, DT_LEFT | DT_TOP | DT_SINGLELINE, get_sys_color(COLOR_STATICTEXT), font_of(s));
}

// Owner draw: the parent paints the button in WM_DRAWITEM.
void paint_owner(HWND hwnd, HDC dc, const ButtonState& s, DWORD style, const RECT& r) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(get_dlg_ctrl_id(hwnd));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focus ? ODS_FOCUS : 0) |
                     ((style & WS_DISABLED) ? ODS_DISABLED : 0);
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = r;
    // The control id goes in wParam as well as in the structure; the structure lives on this stack
    // only for the call.
    send_message(get_parent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void paint(HWND hwnd, HDC dc) {
    // What paints may reach the parent; the state is looked up around it.
    if (ButtonState* s = state_of<ButtonState>(hwnd)) {
        // The copy keeps the painters' view fixed while WM_CTLCOLORSTATIC or WM_DRAWITEM runs in
        // the parent; without state nothing is drawn.
        const ButtonState now = *s;
        const DWORD style = DWORD(get_window_long(hwnd, GWL_STYLE));
        RECT r;
        get_client_rect(hwnd, &r);
        const DWORD k = style & BS_TYPEMASK;
        if (k == BS_OWNERDRAW)
            paint_owner(hwnd, dc, now, style, r);
        else if (k == BS_GROUPBOX)
            paint_group(hwnd, dc, now, r);
        else if (is_check(k) || is_radio(k))
            paint_check(hwnd, dc, now, style, r);
        else
            paint_push(hwnd, dc, now, style, r);
    }
}

// ---- the procedure

LRESULT handle(HWND hwnd, ButtonState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    ButtonState* s = &state;
    // Group boxes show a label and frame only; they take no taps and no Space.
    const bool group_box = kind(hwnd) == BS_GROUPBOX;
    switch (message) {
        case WM_GETDLGCODE:
            return dialog_code(hwnd);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (group_box) return 0;
            set_focus(hwnd);
            // set_focus can send messages that run other code, so the state is looked up again and
            // the tap is dropped if it is gone.
            if (!(s = state_of<ButtonState>(hwnd))) return 0;
            set_capture(hwnd);
            s->tracking = true;
            set_pushed(hwnd, *s, true);
            return 0;
        case WM_MOUSEMOVE:
            // While tracking, the pushed look follows whether the stylus is over the button.
            if (s->tracking) set_pushed(hwnd, *s, inside(hwnd, lparam));
            return 0;
        case WM_LBUTTONUP: {
            if (!s->tracking) return 0;
            s->tracking = false;
            // Decided before set_pushed clears the flag: a click needs the button still pushed and
            // the lift inside it.
            const bool clicked = s->pushed && inside(hwnd, lparam);
            set_pushed(hwnd, *s, false);
            // tracking is already false, so a WM_CAPTURECHANGED caused by this release changes
            // nothing.
            release_capture();
            if (clicked) click(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // lParam names the window taking the capture; when another window takes it mid-tap the
            // press is abandoned without a click.
            if (s->tracking && HWND(lparam) != hwnd) {
                s->tracking = false;
                set_pushed(hwnd, *s, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wparam == VK_SPACE && !group_box) set_pushed(hwnd, *s, true);
            return 0;
        case WM_KEYUP:
            // Clicks only if still pushed, so losing focus between the key down and the key up
            // cancels the press.
            if (wparam == VK_SPACE && s->pushed) {
                set_pushed(hwnd, *s, false);
                click(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
            s->focus = true;
            invalidate_rect(hwnd, nullptr, FALSE);
            if (get_window_long(hwnd, GWL_STYLE) & BS_NOTIFY) notify_parent(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            // Dropping focus cancels a Space press in progress.
            set_pushed(hwnd, *s, false);
            invalidate_rect(hwnd, nullptr, FALSE);
            if (get_window_long(hwnd, GWL_STYLE) & BS_NOTIFY) notify_parent(hwnd, BN_KILLFOCUS);
            return 0;
        case WM_SETTEXT:
            return set_text(hwnd, wparam, lparam);
        case WM_PAINT:
            style::paint_window(hwnd, paint);
            return 0;
        case BM_GETCHECK:
            return LRESULT(s->check);
        case BM_SETCHECK:
            set_check(hwnd, *s, wparam);
            return 0;
        case BM_GETSTATE:
            // The check value stays in the low bits; BST_PUSHED and BST_FOCUS are added on top.
            return LRESULT(s->check) | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
        case BM_SETSTATE:
            set_pushed(hwnd, *s, wparam != 0);
            return 0;
        case BM_SETSTYLE: {
            const DWORD old = DWORD(get_window_long(hwnd, GWL_STYLE));
            // Only the type bits are replaced; other style bits stay. A nonzero low word of lParam
            // repaints with erase.
            set_window_long(hwnd, GWL_STYLE, LONG_PTR((old & ~BS_TYPEMASK) | (wparam & BS_TYPEMASK)));
            if (LOWORD(std::uintptr_t(lparam))) invalidate_rect(hwnd, nullptr, TRUE);
            return 0;
        }
        case BM_CLICK:
            // Unlike a tap, BM_CLICK never shows the pushed look and is ignored on a disabled
            // button.
            if (!group_box && is_window_enabled(hwnd)) click(hwnd);
            return 0;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

void inspect(HWND hwnd, Inspection& out) {
    const LRESULT state = send_message(hwnd, BM_GETSTATE, 0, 0);
    // The low two bits of the state carry the check value, so checked and indeterminate exclude
    // each other.
    if ((state & 3) == BST_CHECKED) out.words.push_back("checked");
    if ((state & 3) == BST_INDETERMINATE) out.words.push_back("indeterminate");
    if (state & BST_PUSHED) out.words.push_back("pushed");
    if ((get_window_long(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) out.words.push_back("default");
}

}  // namespace

const ControlClass& button_class() {
    // Built once on first use and shared by all callers.
    static const ControlClass c{WC_BUTTON, kButtonAtom, control_proc<ButtonState, handle>, make_state<ButtonState>,
                                inspect};
    return c;
}

}  // namespace ce::controls
