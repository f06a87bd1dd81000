// SysListView32's layout, hit testing, scroll bar and painting. An item reads, left to
// right: its state box (with LVS_EX_CHECKBOXES), its small icon (with a small image
// list), its label, then in report view one cell per further column. A report view has
// one item a line; a small-icon view lays its items out across, line after line. A
// vertical scroll bar stands at the right when the lines do not fit.
#include <algorithm>
#include <utility>

#include "controls/list_view.h"

namespace ce::controls::list_view {
namespace {

// Reads the style fresh on every call, so a style change shows at the next layout, hit test or
// paint without anything being cached.
DWORD style_of(HWND hwnd) { return DWORD(get_window_long(hwnd, GWL_STYLE)); }

// The scroll bar's arrows, its track and the box in it.
struct BarParts {
    RECT up, down, track, box;
};

// Derives the parts from `l.bar` and the scroll position. For a bar 200 high: arrows 13 each and a
// 174 track; with 100 rows, 10 per page and `top` 45, the box is max(8, 174*10/100) = 17 long,
// `range` is 90, and the box starts 157*45/90 = 78 below the track's top.
BarParts bar_parts(const Layout& l, const ListState& s) {
    BarParts b;
    const RECT& r = l.bar;
    // On a bar shorter than two arrows, each arrow takes half, leaving the track empty.
    const int arrow = std::min<int>(kBarWidth, (r.bottom - r.top) / 2);
    b.up = RECT{r.left, r.top, r.right, r.top + arrow};
    b.down = RECT{r.left, r.bottom - arrow, r.right, r.bottom};
    b.track = RECT{r.left, b.up.bottom, r.right, b.down.top};
    const int count = int(s.rows.size());
    const int length = std::max<int>(0, b.track.bottom - b.track.top);
    // At least 8 pixels so the box stays grabbable, but never longer than the track.
    const int box = std::min(length, std::max(8, length * l.per_page / std::max(1, count)));
    // At least 1, so a list that fits its page does not divide by zero; a `top` past the range
    // still puts the box at the track's end.
    const int range = std::max(1, count - l.per_page);
    const int at = b.track.top + (length - box) * std::min(s.top, range) / range;
    b.box = RECT{r.left, at, r.right, at + box};
    return b;
}

// Half-open: a point on the right or bottom edge is outside.
bool in(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Clamps to a line start within range and repaints only when the first row really changes, so
// presses at either end cost nothing.
void scroll_to(HWND hwnd, ListState& s, const Layout& l, int top) {
    top = clamp_top(l, s, top);
    if (top == s.top) return;
    s.top = top;
    redraw(hwnd, s);
}

// A triangle pointing up or down, centred in `r`.
void arrow(HDC dc, const RECT& r, bool up, COLORREF color) {
    // Four one-pixel rows 1, 3, 5 and 7 wide; pointing up, the narrowest is at cy-2; pointing
    // down, it is at cy+1 and the rows widen upward.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        const int y = up ? cy - 2 + i : cy + 1 - i;
        style::fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, color);
    }
}

// Nothing is drawn when every row fits and `l.bar` is empty. The line at the track's left edge is
// filled last so it stays over the box.
void paint_bar(HDC dc, const Layout& l, const ListState& s) {
    if (l.bar.left >= l.bar.right) return;
    const BarParts b = bar_parts(l, s);
    const COLORREF edge = get_sys_color(COLOR_WINDOWFRAME);
    style::fill(dc, b.track, get_sys_color(COLOR_SCROLLBAR));
    for (const RECT& r : {b.up, b.down}) {
        style::fill(dc, r, get_sys_color(COLOR_BTNFACE));
        style::frame(dc, r, edge);
    }
    arrow(dc, b.up, true, get_sys_color(COLOR_BTNTEXT));
    arrow(dc, b.down, false, get_sys_color(COLOR_BTNTEXT));
    style::fill(dc, b.box, get_sys_color(COLOR_BTNFACE));
    style::frame(dc, b.box, edge);
    style::fill(dc, RECT{b.track.left, b.track.top, b.track.left + 1, b.track.bottom}, edge);
}

// Right wins when both LVCFMT_RIGHT and LVCFMT_CENTER are set; text is one line, cut with an
// ellipsis.
UINT align(int format) {
    const UINT base = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (format & LVCFMT_RIGHT) return base | DT_RIGHT;
    if (format & LVCFMT_CENTER) return base | DT_CENTER;
    return base | DT_LEFT;
}

// What a row in view shows, read before anything is drawn (callbacks reach the parent).
struct Shown {
    std::vector<std::u16string> texts;  // by column
    int image = -1;
    // Filled from the row just before it is painted, not when the texts are read.
    UINT state = 0;
};

// Columns follow one another by width from the header's left; each label is inset 4 pixels on both
// sides, and a shadow line marks each column's right edge.
void paint_header(HDC dc, const Layout& l, const ListState& s, HFONT font) {
    if (l.header.bottom <= l.header.top) return;
    const COLORREF shadow = get_sys_color(COLOR_BTNSHADOW);
    style::fill(dc, l.header, get_sys_color(COLOR_BTNFACE));
    int x = l.header.left;
    for (const Column& c : s.columns) {
        style::draw_label(dc, c.text, RECT{x + 4, l.header.top, x + c.width - 4, l.header.bottom}, align(c.format),
                          get_sys_color(COLOR_BTNTEXT), font);
        x += c.width;
        style::fill(dc, RECT{x - 1, l.header.top + 2, x, l.header.bottom - 2}, shadow);
    }
    style::fill(dc, RECT{l.header.left, l.header.bottom - 1, l.header.right, l.header.bottom}, shadow);
}

// The state image index sits in bits 12 and up; 0 means no box. With a state image list, index n
// draws image n-1; without one, only 1 (empty box) and 2 (ticked box) are drawn, a mark-sized box
// centred in the slot.
void paint_state_box(HDC dc, const ListState& s, const RECT& slot, UINT state, bool enabled) {
    const int index = int((state & LVIS_STATEIMAGEMASK) >> 12);
    if (index == 0) return;
    const int m = style::kMarkSize;
    const int x = slot.left + (kSlot - m) / 2, y = (slot.top + slot.bottom - m) / 2;
    if (s.images[LVSIL_STATE]) {
        image_list_draw(s.images[LVSIL_STATE], index - 1, dc, x, y, ILD_TRANSPARENT);
        return;
    }
    if (index > 2) return;
    const RECT box{x, y, x + m, y + m};
    const COLORREF ink = get_sys_color(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    style::fill(dc, box, get_sys_color(COLOR_WINDOW));
    style::frame(dc, box, ink);
    if (index == 2) style::tick(dc, box, ink);
}

// A selected row is marked only while the control has the focus or has LVS_SHOWSELALWAYS: in
// highlight colours when focused, in button face otherwise.
void paint_row(HWND hwnd, HDC dc, const Layout& l, const ListState& s, int index, const Shown& row) {
    const bool enabled = !(style_of(hwnd) & WS_DISABLED);
    const bool focused = get_focus() == hwnd;
    const bool selected = (row.state & LVIS_SELECTED) && (focused || (style_of(hwnd) & LVS_SHOWSELALWAYS));
    const COLORREF ink = get_sys_color(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    const COLORREF mark_ink = focused ? get_sys_color(COLOR_HIGHLIGHTTEXT) : ink;
    const COLORREF mark = get_sys_color(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const RECT bounds = item_rect(l, s, index, LVIR_BOUNDS);
    const RECT label = item_rect(l, s, index, LVIR_LABEL);
    const bool full_row = s.extended & LVS_EX_FULLROWSELECT;
    const HFONT font = font_of(s);

    if (selected && full_row)
        style::fill(dc, RECT{bounds.left, bounds.top, std::min(bounds.right, l.rows.right), bounds.bottom}, mark);
    const RECT icon = item_rect(l, s, index, LVIR_ICON);
    if (s.extended & LVS_EX_CHECKBOXES)
        paint_state_box(dc, s, RECT{icon.left - kSlot, bounds.top, icon.left, bounds.bottom}, row.state, enabled);
    if (s.images[LVSIL_SMALL] && row.image >= 0)
        image_list_draw(s.images[LVSIL_SMALL], row.image, dc, icon.left, icon.top, ILD_TRANSPARENT);

    int x = bounds.left;
    for (std::size_t c = 0; c < row.texts.size(); ++c) {
        // Only in report view is there more than one text, one per column, so `s.columns[c]`
        // exists for every c above 0.
        const int width = c == 0 ? first_column_width(l, s) : s.columns[c].width;
        // Column 0 starts at the label, after the state box and icon; other cells are inset 4
        // pixels from their column's edges.
        RECT cell = c == 0 ? RECT{label.left, bounds.top, x + width - 2, bounds.bottom}
                           : RECT{x + 4, bounds.top, x + width - 4, bounds.bottom};
        COLORREF text_ink = selected && full_row ? mark_ink : ink;
        if (c == 0 && selected && !full_row) {
            // Without full-row selection, only the label's text plus 4 pixels is marked, not the
            // whole column.
            const int w = style::text_width(row.texts[0], font) + 4;
            style::fill(dc, RECT{cell.left, cell.top + 1, std::min<LONG>(cell.right, cell.left + w), cell.bottom - 1},
                        mark);
            text_ink = mark_ink;
        }
        // Moves the text in 2 pixels so the mark has room around it.
        if (c == 0) cell.left += 2;
        const int format = l.report && c < s.columns.size() ? s.columns[c].format : LVCFMT_LEFT;
        style::draw_label(dc, row.texts[c], cell, align(format), text_ink, font);
        x += width;
    }
}

}  // namespace

bool report_view(HWND hwnd) { return (style_of(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }

// Rows start below the header (18 high, capped at the client) and are as tall as the tallest image
// plus one, at least kRowHeight. The layout is computed across the full width first; only when the
// rows overflow is it computed again with kBarWidth taken off. Example: small-icon view with check
// boxes and 16-pixel icons gives an item of 2+16+16+64 = 98; a client 300 wide and 170 high fits 3
// across on 10 lines, 30 a page; with 40 rows the bar leaves 287, so 2 across and 20 a page.
Layout layout_of(HWND hwnd, const ListState& s) {
    Layout l;
    get_client_rect(hwnd, &l.client);
    RECT& c = l.client;
    if (style_of(hwnd) & WS_BORDER) c = RECT{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
    l.report = report_view(hwnd);
    const bool header = l.report && !(style_of(hwnd) & LVS_NOCOLUMNHEADER);
    const LONG top = header ? std::min<LONG>(c.bottom, c.top + kHeaderHeight) : c.top;
    l.header = RECT{c.left, c.top, c.right, top};
    // A line fits the images its items draw, each with a pixel to spare.
    for (const HIMAGELIST images : {s.images[LVSIL_SMALL], s.images[LVSIL_STATE]}) {
        int cx = 0, cy = 0;
        if (images && image_list_get_icon_size(images, &cx, &cy)) {
            l.row = std::max(l.row, cy + 1);
            if (images == s.images[LVSIL_SMALL]) l.icon = cx;
        }
    }
    // At least one line, even when the client is shorter than a row.
    const int lines = std::max<int>(1, (c.bottom - top) / l.row);
    const int count = int(s.rows.size());
    // Items side by side in `width`: one for a report, as many cells as fit otherwise.
    const int item = kMargin + ((s.extended & LVS_EX_CHECKBOXES) ? kSlot : 0) + l.icon + kSmallIconLabel;
    auto lay = [&](LONG right) {
        const int width = std::max<int>(0, right - c.left);
        l.across = l.report ? 1 : std::max(1, width / item);
        l.cell = l.report ? width : std::min(width, item);
        l.per_page = lines * l.across;
    };
    lay(c.right);
    const bool bar = count > l.per_page;
    if (bar) lay(std::max<LONG>(c.left, c.right - kBarWidth));
    const LONG bar_left = bar ? std::max<LONG>(c.left, c.right - kBarWidth) : c.right;
    l.bar = RECT{bar_left, top, c.right, c.bottom};
    l.rows = RECT{c.left, top, bar_left, c.bottom};
    return l;
}

int first_column_width(const Layout& l, const ListState& s) {
    return l.report && !s.columns.empty() ? s.columns[0].width : l.cell;
}

RECT item_rect(const Layout& l, const ListState& s, int index, int part) {
    const int line = index / l.across - s.top / l.across;
    const LONG top = l.rows.top + LONG(line) * l.row;
    const LONG left = l.rows.left + LONG(index % l.across) * l.cell;
    LONG right = left + l.cell;
    if (l.report && !s.columns.empty()) {
        right = l.rows.left;
        for (const Column& c : s.columns) right += c.width;
    }
    const RECT bounds{left, top, right, top + l.row};
    LONG x = left + kMargin;
    if (s.extended & LVS_EX_CHECKBOXES) x += kSlot;
    const RECT icon{x, top, x + l.icon, top + l.row};
    switch (part) {
        case LVIR_ICON:
            return icon;
        case LVIR_LABEL:
            // Never narrower than empty, even when the first column is narrower than the box and
            // icon.
            return RECT{icon.right, top, std::max<LONG>(icon.right, left + first_column_width(l, s)), top + l.row};
        default:
            return bounds;
    }
}

// Rounds down to a line start and keeps the last page full. With 25 rows, 3 across and 12 a page,
// there are 9 lines and 4 a page, so the last top line is 5; both 17 and 40 give 15.
int clamp_top(const Layout& l, const ListState& s, int top) {
    const int lines = (int(s.rows.size()) + l.across - 1) / l.across;
    const int last = std::max(0, lines - l.per_page / l.across);
    return std::clamp(top / l.across, 0, last) * l.across;
}

int hit_test(HWND hwnd, const ListState& s, POINT p, UINT& flags) {
    flags = LVHT_NOWHERE;
    const Layout l = layout_of(hwnd, s);
    if (!in(l.rows, p)) return -1;
    // A point past the last whole cell on its line, right of every item, hits nothing.
    const int column = (p.x - l.rows.left) / std::max(1, l.cell);
    if (column >= l.across) return -1;
    // Assumes `s.top` starts a line, as clamp_top keeps it.
    const int index = s.top + (p.y - l.rows.top) / l.row * l.across + column;
    if (index >= int(s.rows.size())) return -1;
    const RECT icon = item_rect(l, s, index, LVIR_ICON);
    const RECT label = item_rect(l, s, index, LVIR_LABEL);
    const RECT bounds = item_rect(l, s, index, LVIR_BOUNDS);
    // Checked in this order: the state box slot, the icon, then anything left of the label's right
    // end (the margin included) or, with full-row selection, anything within the bounds. Otherwise
    // the point misses and the flags stay LVHT_NOWHERE.
    if ((s.extended & LVS_EX_CHECKBOXES) && p.x >= icon.left - kSlot && p.x < icon.left)
        flags = LVHT_ONITEMSTATEICON;
    else if (p.x >= icon.left && p.x < icon.right)
        flags = LVHT_ONITEMICON;
    else if (p.x < label.right || ((s.extended & LVS_EX_FULLROWSELECT) && p.x < bounds.right))
        flags = LVHT_ONITEMLABEL;
    else
        return -1;
    return index;
}

void press_bar(HWND hwnd, ListState& s, POINT p) {
    const Layout l = layout_of(hwnd, s);
    const BarParts b = bar_parts(l, s);
    // An arrow steps one line, that is `l.across` items.
    if (in(b.up, p)) return scroll_to(hwnd, s, l, s.top - l.across);
    if (in(b.down, p)) return scroll_to(hwnd, s, l, s.top + l.across);
    if (in(b.box, p)) {
        // Keeps where in the box the stylus took hold, so drag_bar moves the box without jumping;
        // capture keeps the drag's moves coming here.
        s.grab = p.y - b.box.top;
        set_capture(hwnd);
        return;
    }
    // A press in the track pages up or down by a page, by which side of the box it falls on.
    if (in(b.track, p)) scroll_to(hwnd, s, l, s.top + (p.y < b.box.top ? -l.per_page : l.per_page));
}

void drag_bar(HWND hwnd, ListState& s, int y) {
    const Layout l = layout_of(hwnd, s);
    const BarParts b = bar_parts(l, s);
    // How far the box can travel in the track; nothing scrolls when the box fills the track.
    const int range = (b.track.bottom - b.track.top) - (b.box.bottom - b.box.top);
    if (range <= 0) return;
    const int rows = int(s.rows.size()) - l.per_page;
    const int at = std::clamp<int>(y - s.grab - b.track.top, 0, range);
    // Maps the box's offset to `top` linearly, rounded to nearest: 78 of 157 with 90 rows past a
    // page gives (7020+78)/157 = 45, the inverse of bar_parts. scroll_to then moves it to its
    // line's start.
    scroll_to(hwnd, s, l, (at * rows + range / 2) / range);
}

void redraw(HWND hwnd, ListState& s) {
    // Only the first call until the next paint invalidates; FALSE skips erasing, as paint fills
    // the background itself.
    if (std::exchange(s.redraw_pending, true)) return;
    invalidate_rect(hwnd, nullptr, FALSE);
}

// The texts and images are read first, since callbacks reach the parent, which may change or
// destroy the control. If one reports the control gone, nothing is painted; otherwise the state is
// looked up again afterward.
void paint(HWND hwnd, HDC dc) {
    int first = 0, last = 0;
    std::vector<int> subitems;
    {
        ListState* s = state_of<ListState>(hwnd);
        if (!s) return;
        // Cleared before the callbacks, so a redraw asked meanwhile invalidates again.
        s->redraw_pending = false;
        const Layout l = layout_of(hwnd, *s);
        first = s->top;
        // One line past the page, for a partly visible last line.
        last = std::min<int>(int(s->rows.size()), first + l.per_page + l.across);
        if (report_view(hwnd))
            for (const Column& c : s->columns) subitems.push_back(c.subitem);
        // Without report columns an item shows one text, subitem 0.
        if (subitems.empty()) subitems.push_back(0);
    }
    std::vector<Shown> shown;
    for (int i = first; i < last; ++i) {
        Shown row;
        for (int sub : subitems) {
            auto text = cell_text(hwnd, i, sub);
            if (!text) return;
            row.texts.push_back(std::move(*text));
        }
        const auto image = row_image(hwnd, i);
        if (!image) return;
        row.image = *image;
        shown.push_back(std::move(row));
    }
    const ListState* s = state_of<ListState>(hwnd);
    if (!s) return;
    const Layout l = layout_of(hwnd, *s);
    RECT all;
    get_client_rect(hwnd, &all);
    style::fill(dc, all, get_sys_color(COLOR_WINDOW));
    if (style_of(hwnd) & WS_BORDER) style::frame(dc, all, get_sys_color(COLOR_WINDOWFRAME));
    paint_header(dc, l, *s, font_of(*s));
    // Clipped so rows, including report bounds wider than the view, never paint over the header or
    // the scroll bar.
    const HRGN clip = create_rect_rgn(l.rows.left, l.rows.top, l.rows.right, l.rows.bottom);
    select_clip_rgn(dc, clip);
    // Stops early when rows were removed or the list scrolled during the callbacks, since the
    // texts read earlier no longer match.
    for (int i = first; i < last && i < int(s->rows.size()) && s->top == first; ++i) {
        shown[std::size_t(i - first)].state = s->rows[std::size_t(i)].state;
        paint_row(hwnd, dc, l, *s, i, shown[std::size_t(i - first)]);
    }
    select_clip_rgn(dc, 0);
    // Deleted only after the DC no longer selects it.
    delete_object(clip);
    paint_bar(dc, l, *s);
}

}  // namespace ce::controls::list_view
