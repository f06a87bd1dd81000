// SysTabControl32: a row of tabs along the top, or the bottom with TCS_BOTTOM, each as
// wide as its text. A tap on another tab asks the parent with TCN_SELCHANGING (a
// non-zero answer keeps the tab), selects it and sends TCN_SELCHANGE; Left and Right
// do the same from the keyboard. TCM_SETCURSEL selects without a word to the parent.
#include <algorithm>

#include "ce/input.h"
#include "controls/control_class.h"
#include "controls/control_support.h"

namespace ce::controls {
namespace {

// Keeps the tabs in a vector with the selected index beside it. Every rectangle is worked out
// again from the text widths on each paint, hit test or TCM_GETITEMRECT, so no positions are
// stored. Taps and Left/Right go through choose, which asks the parent first, while the TCM_*
// messages edit the vector directly and keep current on the same tab. The tabs sit in a band
// kStrip high, and any client area left over is drawn as a framed page area.
constexpr int kStrip = 20;  // the tabs' band
constexpr int kPad = 6;     // room either side of a tab's text
constexpr int kMargin = 2;  // before the first tab
constexpr int kRaise = 2;   // how far the selected tab stands out of the row

// Only the text is measured and drawn; image and param are kept for TCM_GETITEM.
struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
};

struct TabState : ControlState {
    std::vector<Tab> tabs;
    // -1 means no tab is selected. The control starts that way and comes back to it when the
    // selected tab is deleted.
    int current = -1;
    // Kept only so that CCM_GETVERSION can return it.
    LRESULT version = 0;
};

bool bottom(HWND hwnd) { return get_window_long(hwnd, GWL_STYLE) & TCS_BOTTOM; }

// The band of tabs in client coordinates.
RECT strip(HWND hwnd) {
    RECT r;
    get_client_rect(hwnd, &r);
    // A client shorter than kStrip gives the whole client to the band.
    if (bottom(hwnd))
        r.top = std::max(r.top, r.bottom - kStrip);
    else
        r.bottom = std::min(r.bottom, r.top + kStrip);
    return r;
}

// Each tab's rectangle, left to right; the selected one is drawn raised over these.
std::vector<RECT> tab_rects(HWND hwnd, const TabState& s) {
    const RECT band = strip(hwnd);
    const bool low = bottom(hwnd);
    std::vector<RECT> out;
    int x = band.left + kMargin;
    for (const Tab& t : s.tabs) {
        // kPad goes on each side: text 30 wide makes a tab 42 wide, so the first tab runs from x 2
        // to 44 and the second starts at 44.
        const int w = text_width(hwnd, font_of(s), t.text) + 2 * kPad;
        // Unselected tabs stop kRaise short of the band's outer edge, leaving room for the
        // selected tab to stand out there.
        out.push_back(low ? RECT{x, band.top, x + w, band.bottom - kRaise}
                          : RECT{x, band.top + kRaise, x + w, band.bottom});
        x += w;
    }
    return out;
}

int hit(HWND hwnd, const TabState& s, POINT p) {
    const auto rects = tab_rects(hwnd, s);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (p.x >= rects[i].left && p.x < rects[i].right && p.y >= rects[i].top - kRaise &&
            p.y < rects[i].bottom + kRaise)
            return int(i);
    return -1;
}

// The user's choice of tab `index`, which the parent may refuse.
void choose(HWND hwnd, int index) {
    // The parent is asked before the index is checked, and a non-zero answer keeps the current
    // tab. The state is looked up only after the parent has answered.
    if (notify_parent(hwnd, TCN_SELCHANGING)) return;
    TabState* s = state_of<TabState>(hwnd);
    // Choosing the current tab again, or an index out of range, does nothing and sends no
    // TCN_SELCHANGE.
    if (!s || index < 0 || index >= int(s->tabs.size()) || index == s->current) return;
    s->current = index;
    invalidate_rect(hwnd, nullptr, FALSE);
    notify_parent(hwnd, TCN_SELCHANGE);
}

LRESULT insert(HWND hwnd, TabState& s, int index, const TCITEM* item) {
    if (index < 0 || !item) return -1;
    Tab t;
    if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_PARAM) t.param = item->lParam;
    // An index past the end appends: inserting at 9 into three tabs puts the new tab at 3, and 3
    // is returned.
    index = std::min(index, int(s.tabs.size()));
    s.tabs.insert(s.tabs.begin() + index, std::move(t));
    // Keeps the same tab selected: with [A, B] and B selected, inserting at 0 moves current from 1
    // to 2.
    if (s.current >= index) ++s.current;
    if (s.current < 0) s.current = 0;  // the first tab is selected as it comes
    invalidate_rect(hwnd, nullptr, FALSE);
    return index;
}

LRESULT get_item(const TabState& s, int index, TCITEM* item) {
    if (index < 0 || index >= int(s.tabs.size()) || !item) return FALSE;
    const Tab& t = s.tabs[std::size_t(index)];
    if (item->mask & TCIF_TEXT) copy_text(t.text, item->pszText, item->cchTextMax);
    if (item->mask & TCIF_IMAGE) item->iImage = t.image;
    if (item->mask & TCIF_PARAM) item->lParam = t.param;
    return TRUE;
}

LRESULT set_item(HWND hwnd, TabState& s, int index, const TCITEM* item) {
    if (index < 0 || index >= int(s.tabs.size()) || !item) return FALSE;
    Tab& t = s.tabs[std::size_t(index)];
    // A null text with TCIF_TEXT empties the label.
    if (item->mask & TCIF_TEXT) t.text = item->pszText ? item->pszText : u"";
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_PARAM) t.param = item->lParam;
    invalidate_rect(hwnd, nullptr, FALSE);
    return TRUE;
}

LRESULT remove(HWND hwnd, TabState& s, int index) {
    if (index < 0 || index >= int(s.tabs.size())) return FALSE;
    s.tabs.erase(s.tabs.begin() + index);
    // Deleting the selected tab leaves no tab selected instead of picking a neighbour; for a later
    // selected tab, current moves down by one so it still names the same tab.
    if (s.current == index)
        s.current = -1;
    else if (s.current > index)
        --s.current;
    // The background is erased because the row got shorter and the pixels of the old last tab must
    // go.
    invalidate_rect(hwnd, nullptr, TRUE);
    return TRUE;
}

// The page area for a window rectangle (larger: the window for a page area).
void adjust(HWND hwnd, BOOL larger, RECT* r) {
    if (!r) return;
    // d sets the direction: with larger FALSE a window rectangle shrinks to the page area, and
    // with TRUE a page area grows back to the window. For top tabs a window 0,0,200,100 gives
    // 2,20,198,98; with TCS_BOTTOM it gives 2,2,198,80.
    const int d = larger ? -1 : 1;
    r->left += d * kMargin;
    r->right -= d * kMargin;
    if (bottom(hwnd)) {
        r->top += d * kMargin;
        r->bottom -= d * kStrip;
    } else {
        r->top += d * kStrip;
        r->bottom -= d * kMargin;
    }
}

void paint(HWND hwnd, HDC dc) {
    const TabState* s = state_of<TabState>(hwnd);
    if (!s) return;
    RECT all;
    get_client_rect(hwnd, &all);
    const RECT band = strip(hwnd);
    const bool low = bottom(hwnd);
    const COLORREF edge = get_sys_color(COLOR_WINDOWFRAME);
    const bool enabled = !(get_window_long(hwnd, GWL_STYLE) & WS_DISABLED);
    // The page area (when the control has one), then the band with its edge on the page side.
    style::fill(dc, all, get_sys_color(COLOR_STATIC));
    // Skipped when the control is no taller than the band, as when it is only a row of tabs.
    if (all.bottom - all.top > kStrip)
        style::frame(dc,
                     low ? RECT{all.left, all.top, all.right, band.top + 1}
                         : RECT{all.left, band.bottom - 1, all.right, all.bottom},
                     edge);
    style::fill(dc, band, get_sys_color(COLOR_BTNFACE));
    // The line between band and page lies on the band's top row for bottom tabs and on its last
    // row for top tabs.
    const int seam = low ? band.top : band.bottom - 1;
    style::fill(dc, RECT{band.left, seam, band.right, seam + 1}, edge);
    const auto rects = tab_rects(hwnd, *s);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const bool selected = int(i) == s->current;
        RECT r = rects[i];
        if (selected) {
            // Raised and open towards the page, so it reads as the page's own.
            r = low ? RECT{r.left - 1, band.top, r.right + 1, r.bottom + kRaise}
                    : RECT{r.left - 1, r.top - kRaise, r.right + 1, band.bottom};
            // r is now the tab widened one pixel on each side, reaching across the seam and kRaise
            // further out; it is filled in the page colour and framed.
            style::fill(dc, r, get_sys_color(COLOR_WINDOW));
            style::frame(dc, r, edge);
            style::fill(dc,
                        low ? RECT{r.left + 1, r.top, r.right - 1, r.top + 1}
                            : RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom},
                        get_sys_color(COLOR_WINDOW));
        } else {
            style::frame(dc, r, get_sys_color(COLOR_BTNSHADOW));
        }
        // The text is centred in the rectangle as drawn, so the selected tab's text follows its
        // raised shape.
        style::draw_label(dc, s->tabs[i].text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                          get_sys_color(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT), font_of(*s));
        // With the keyboard here, the chosen tab shows it, as a focused button does.
        if (selected && get_focus() == hwnd)
            style::frame(dc, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, get_sys_color(COLOR_BTNSHADOW));
    }
}

LRESULT handle(HWND hwnd, TabState& s, UINT message, WPARAM wparam, LPARAM lparam) {
    // wparam is the tab index for every TCM_* message that takes one.
    const int index = int(wparam);
    switch (message) {
        case WM_GETDLGCODE:
            // Asks the dialog manager to pass the arrow keys to the control instead of moving
            // focus with them.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // A focus change only repaints, to add or remove the focus frame on the selected tab.
            invalidate_rect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN: {
            const int i = hit(hwnd, s, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            // A tap on the current tab or between tabs sends nothing.
            if (i >= 0 && i != s.current) choose(hwnd, i);
            return 0;
        }
        case WM_KEYDOWN:
            // There is no wrap: Left on the first tab and Right on the last do nothing. With no
            // tab selected, Right picks the first tab.
            if (wparam == VK_LEFT && s.current > 0) choose(hwnd, s.current - 1);
            if (wparam == VK_RIGHT && s.current + 1 < int(s.tabs.size())) choose(hwnd, s.current + 1);
            return 0;
        case WM_PAINT:
            style::paint_window(hwnd, paint);
            return 0;
        case TCM_GETITEMCOUNT:
            return LRESULT(s.tabs.size());
        case TCM_INSERTITEM:
            return insert(hwnd, s, index, reinterpret_cast<const TCITEM*>(lparam));
        case TCM_GETITEM:
            return get_item(s, index, reinterpret_cast<TCITEM*>(lparam));
        case TCM_SETITEM:
            return set_item(hwnd, s, index, reinterpret_cast<const TCITEM*>(lparam));
        case TCM_DELETEITEM:
            return remove(hwnd, s, index);
        case TCM_DELETEALLITEMS:
            s.tabs.clear();
            s.current = -1;
            invalidate_rect(hwnd, nullptr, TRUE);
            return TRUE;
        case TCM_GETCURSEL:
            return s.current;
        case TCM_SETCURSEL: {
            // Returns the previous index, or -1 for an index out of range, which leaves the
            // selection as it was; no TCN_* is sent either way.
            if (index < 0 || index >= int(s.tabs.size())) return -1;
            const int previous = std::exchange(s.current, index);
            invalidate_rect(hwnd, nullptr, FALSE);
            return previous;
        }
        case TCM_GETITEMRECT: {
            const auto rects = tab_rects(hwnd, s);
            // Gives the unraised rectangle, even for the selected tab.
            if (index < 0 || index >= int(rects.size()) || !lparam) return FALSE;
            *reinterpret_cast<RECT*>(lparam) = rects[std::size_t(index)];
            return TRUE;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lparam);
            if (!info) return -1;
            const int i = hit(hwnd, s, info->pt);
            // A point that is on no tab returns -1 with TCHT_NOWHERE.
            info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
            return i;
        }
        case TCM_ADJUSTRECT:
            adjust(hwnd, BOOL(wparam), reinterpret_cast<RECT*>(lparam));
            return 0;
        case CCM_SETVERSION:
            return std::exchange(s.version, LRESULT(wparam));
        case CCM_GETVERSION:
            return s.version;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

void inspect(HWND hwnd, Inspection& out) {
    // Reads the control back through its own messages and writes one line per tab with its index,
    // its quoted text and a mark on the selected tab; the buffer holds 256 characters, terminator
    // included.
    const int count = int(send_message(hwnd, TCM_GETITEMCOUNT, 0, 0));
    const int current = int(send_message(hwnd, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < count; ++i) {
        char16_t text[256] = {};
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        send_message(hwnd, TCM_GETITEM, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        out.lines.push_back("tab " + std::to_string(i) + " " + quoted(text) + (i == current ? " selected" : ""));
    }
}

}  // namespace

const ControlClass& tab_class() {
    // Has no atom, unlike static_class; inspect gives the lines for an Inspection.
    static const ControlClass c{WC_TABCONTROL, 0, control_proc<TabState, handle>, make_state<TabState>, inspect};
    return c;
}

}  // namespace ce::controls
