// SysListView32, in report and small-icon views (a small-icon view lays its items out
// across, line after line). Rows keep their texts by subitem, an image, a state and a value;
// a text or image may be the parent's, asked with LVN_GETDISPINFO when needed. Every
// change of a row's state, by the user or by a message, tells the parent with
// LVN_ITEMCHANGED. A tap selects a row (and with LVS_EX_ONECLICKACTIVATE activates
// it; otherwise a double tap does), a tap on a state box or Space flips its check.
#include <algorithm>
#include <cstring>

#include "ce/input.h"
#include "ce/locale.h"
#include "controls/control_class.h"
#include "controls/list_view.h"

namespace ce::controls {
namespace list_view {
namespace {

// State image 1 stands for unchecked and 2 for checked, held in the row's LVIS_STATEIMAGEMASK
// bits.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
// Size in units of the buffer handed to the parent in LVN_GETDISPINFO, terminator included.
constexpr int kCallbackText = 260;  // the buffer a parent writes a callback text into

DWORD style_of(HWND hwnd) { return DWORD(get_window_long(hwnd, GWL_STYLE)); }

int compare(std::u16string_view a, std::u16string_view b) {
    // Case is ignored and the user's locale decides the order; the answer is one of the CSTR_
    // values.
    return compare_string(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, b);
}

bool in_range(const ListState& s, int index) { return index >= 0 && index < int(s.rows.size()); }

// Row `index`'s state becomes (old & ~mask) | (state & mask); the parent hears of a
// change. False when the control is gone afterwards.
bool apply_state(HWND hwnd, int index, UINT state, UINT mask) {
    // The state is looked up by handle because a notification from an earlier step may have
    // destroyed the control; a missing row is not an error and leaves the control reported as
    // alive.
    ListState* s = state_of<ListState>(hwnd);
    if (!s) return false;
    if (!in_range(*s, index)) return true;
    Row& row = s->rows[std::size_t(index)];
    const UINT old = row.state;
    row.state = (old & ~mask) | (state & mask);
    // Bits already as asked send no LVN_ITEMCHANGED, so repeated requests stay quiet.
    if (row.state == old) return true;
    NMLISTVIEW nm;
    nm.iItem = index;
    nm.uNewState = row.state;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = row.param;
    // The row is invalidated before the parent hears of it, because the parent's answer may
    // destroy the control or change the rows.
    redraw(hwnd, *s);
    notify_parent(hwnd, LVN_ITEMCHANGED, nm.hdr);
    return state_of<ListState>(hwnd) != nullptr;
}

// As apply_state, after the rows that may not share the new state (the focus, and the
// selection of a single-selection list) have lost it.
bool set_state(HWND hwnd, int index, UINT state, UINT mask) {
    // Only bits being set are made unique: the focus always, the selection too with LVS_SINGLESEL.
    // Example: in a single-selection list with row 1 selected, selecting row 3 first clears row 1
    // (with its own LVN_ITEMCHANGED), then sets row 3. Each pass looks the state up again, as each
    // notification may change the rows.
    UINT unique = mask & state & LVIS_FOCUSED;
    if (style_of(hwnd) & LVS_SINGLESEL) unique |= mask & state & LVIS_SELECTED;
    for (int i = 0; unique; ++i) {
        const ListState* s = state_of<ListState>(hwnd);
        if (!s) return false;
        if (i >= int(s->rows.size())) break;
        if (i != index && (s->rows[std::size_t(i)].state & unique) && !apply_state(hwnd, i, 0, unique)) return false;
    }
    return apply_state(hwnd, index, state, mask);
}

// LVM_SETITEMSTATE: one row, or every row for -1.
LRESULT set_item_state(HWND hwnd, int index, const LVITEM* item) {
    // A bad pointer or index fails. Index -1 gives every row the same bits through apply_state one
    // by one, without clearing other rows first; the loop ends with TRUE even if the control is
    // destroyed part way.
    const ListState* s = state_of<ListState>(hwnd);
    if (!s || !item || (index != -1 && !in_range(*s, index))) return FALSE;
    if (index != -1) return set_state(hwnd, index, item->state, item->stateMask);
    for (int i = 0;; ++i) {
        s = state_of<ListState>(hwnd);
        if (!s || i >= int(s->rows.size())) return TRUE;
        if (!apply_state(hwnd, i, item->state, item->stateMask)) return TRUE;
    }
}

// Where a new row with `text` goes in a sorted list; `index` in an unsorted one.
int insert_position(HWND hwnd, const ListState& s, int index, std::u16string_view text) {
    const DWORD style = style_of(hwnd);
    const int count = int(s.rows.size());
    // Unsorted, an index past the end appends. Sorted, the row goes before the first whose first
    // text sorts after it, so after any equal ones. Example ascending "a", "c": inserting "b"
    // compares greater than "a" and less than "c", giving 1; descending, the test looks for the
    // first row it is greater than.
    if (!(style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))) return std::min(index, count);
    const bool down = style & LVS_SORTDESCENDING;
    const auto at = std::find_if(s.rows.begin(), s.rows.end(), [&](const Row& r) {
        const std::u16string_view other = r.cells.empty() ? std::u16string_view() : r.cells[0].text;
        return compare(text, other) == (down ? CSTR_GREATER_THAN : CSTR_LESS_THAN);
    });
    return int(at - s.rows.begin());
}

Cell cell_of(const char16_t* text) {
    // LPSTR_TEXTCALLBACK marks the cell as the parent's, asked for when shown; a null text is an
    // empty plain cell.
    if (text == LPSTR_TEXTCALLBACK) return Cell{u"", true};
    return Cell{text ? text : u"", false};
}

void set_cell(Row& row, int subitem, Cell cell) {
    // Setting a later subitem grows the cells, the gaps becoming empty plain cells.
    if (int(row.cells.size()) <= subitem) row.cells.resize(std::size_t(subitem) + 1);
    row.cells[std::size_t(subitem)] = std::move(cell);
}

LRESULT insert_item(HWND hwnd, ListState& s, const LVITEM* item) {
    // Only whole rows are inserted, so a subitem other than 0 fails with -1, as does a negative
    // index.
    if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
    Row row;
    row.cells.push_back(item->mask & LVIF_TEXT ? cell_of(item->pszText) : Cell{});
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (item->mask & LVIF_PARAM) row.param = item->lParam;
    if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
    // With check boxes on, a row that came without a state image starts unchecked.
    if ((s.extended & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK)) row.state |= kUnchecked;
    // A callback first cell is placed by its empty stored text.
    const int index = insert_position(hwnd, s, item->iItem, row.cells[0].text);
    s.rows.insert(s.rows.begin() + index, std::move(row));
    redraw(hwnd, s);
    return index;
}

LRESULT set_item(HWND hwnd, ListState& s, const LVITEM* item) {
    // Text may go to any subitem, the image only with subitem 0. The row is invalidated before the
    // state is applied, and the state goes through set_state, so focus and single selection stay
    // unique and the parent hears of it; FALSE then means the control is gone.
    if (!item || !in_range(s, item->iItem) || item->iSubItem < 0) return FALSE;
    Row& row = s.rows[std::size_t(item->iItem)];
    if (item->mask & LVIF_TEXT) set_cell(row, item->iSubItem, cell_of(item->pszText));
    if ((item->mask & LVIF_IMAGE) && item->iSubItem == 0) row.image = item->iImage;
    if (item->mask & LVIF_PARAM) row.param = item->lParam;
    redraw(hwnd, s);
    if (item->mask & LVIF_STATE) return set_state(hwnd, item->iItem, item->state, item->stateMask);
    return TRUE;
}

LRESULT get_item(HWND hwnd, LVITEM* item) {
    const ListState* s = state_of<ListState>(hwnd);
    // Param and state come from the stored row; image and text may ask the parent, and FALSE also
    // means the control was destroyed during that callback.
    if (!s || !item || !in_range(*s, item->iItem) || item->iSubItem < 0) return FALSE;
    const Row& row = s->rows[std::size_t(item->iItem)];
    if (item->mask & LVIF_PARAM) item->lParam = row.param;
    if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
    if (item->mask & LVIF_IMAGE) {
        const auto image = row_image(hwnd, item->iItem);
        if (!image) return FALSE;
        item->iImage = *image;
    }
    if (item->mask & LVIF_TEXT) {
        const auto text = cell_text(hwnd, item->iItem, item->iSubItem);
        if (!text) return FALSE;
        // The text is cut to fit cchTextMax, terminator included.
        copy_text(*text, item->pszText, item->cchTextMax);
    }
    return TRUE;
}

LRESULT get_item_text(HWND hwnd, const ListState& s, int index, LVITEM* item) {
    // The answer is the number of units copied, 0 for a bad row or pointer.
    if (!item || !in_range(s, index)) return 0;
    const auto text = cell_text(hwnd, index, item->iSubItem);
    return text ? copy_text(*text, item->pszText, item->cchTextMax) : 0;
}

LRESULT set_item_text(HWND hwnd, ListState& s, int index, const LVITEM* item) {
    if (!item || !in_range(s, index) || item->iSubItem < 0) return FALSE;
    set_cell(s.rows[std::size_t(index)], item->iSubItem, cell_of(item->pszText));
    redraw(hwnd, s);
    return TRUE;
}

LRESULT delete_item(HWND hwnd, ListState& s, int index) {
    if (!in_range(s, index)) return FALSE;
    s.rows.erase(s.rows.begin() + index);
    // The top row is clamped again so the view does not start past the shortened list.
    s.top = clamp_top(layout_of(hwnd, s), s, s.top);
    redraw(hwnd, s);
    return TRUE;
}

// LVM_FINDITEM: the first row after `start` (-1: from the first) that matches.
LRESULT find_item(const ListState& s, int start, const LVFINDINFO* find) {
    const int count = int(s.rows.size());
    // Start must be -1 to count - 1, else -1. LVFI_PARAM wins over the text flags; without
    // LVFI_STRING or LVFI_PARTIAL nothing matches. Texts are the stored first cells, so a callback
    // cell matches as empty.
    if (!find || start < -1 || start >= count) return -1;
    const std::u16string_view wanted = find->psz ? find->psz : u"";
    auto matches = [&](const Row& r) {
        if (find->flags & LVFI_PARAM) return r.param == find->lParam;
        if (!(find->flags & (LVFI_STRING | LVFI_PARTIAL))) return false;
        const std::u16string_view text = r.cells.empty() ? std::u16string_view() : r.cells[0].text;
        if (find->flags & LVFI_PARTIAL)
            return text.size() >= wanted.size() && compare(text.substr(0, wanted.size()), wanted) == CSTR_EQUAL;
        return compare(text, wanted) == CSTR_EQUAL;
    };
    // Example: 5 rows from start 2 look at rows 3 and 4; with LVFI_WRAP 5 steps look at 3, 4, 0, 1
    // and 2, the start row last. From -1 without wrap every row is looked at.
    const int steps = (find->flags & LVFI_WRAP) ? count : count - start - 1;
    for (int k = 0; k < steps; ++k) {
        const int i = (start + 1 + k) % count;
        if (matches(s.rows[std::size_t(i)])) return i;
    }
    return -1;
}

// LVM_GETNEXTITEM: the next row after `start` (-1: from the first) in the direction
// `flags` name that has the states they ask for.
LRESULT next_item(const ListState& s, int start, UINT flags) {
    const int count = int(s.rows.size());
    if (start < -1 || start >= count) return -1;
    // Every asked state must be present; with neither asked the next row in the direction matches.
    // LVNI_ABOVE steps back; no other direction flag is read here.
    const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
    const int step = (flags & LVNI_ABOVE) ? -1 : 1;
    if (start == -1 && step < 0) return -1;
    for (int i = start == -1 ? 0 : start + step; i >= 0 && i < count; i += step)
        if ((s.rows[std::size_t(i)].state & wanted) == wanted) return i;
    return -1;
}

// LVM_SORTITEMS: a stable merge sort of the rows by the program's comparison of their
// values. The comparison is only asked, never trusted to be consistent, and the rows
// are put in their new order at the end only if they are all still there.
LRESULT sort_items(HWND hwnd, LPARAM sort, PFNLVCOMPARE compare_rows) {
    const ListState* s = state_of<ListState>(hwnd);
    if (!s || !compare_rows) return FALSE;
    // The params are copied first, so the program's comparison, which may send messages, sees a
    // fixed set. Runs of width 1, 2, 4 and so on are merged bottom up over indices; std::merge
    // takes from the left run on ties, keeping equal rows in order. Example: 5 rows need widths 1,
    // 2 and 4.
    const std::size_t count = s->rows.size();
    std::vector<LPARAM> params(count);
    for (std::size_t i = 0; i < count; ++i) params[i] = s->rows[i].param;
    std::vector<std::size_t> order(count), merged(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    auto before = [&](std::size_t a, std::size_t b) { return compare_rows(params[a], params[b], sort) < 0; };
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t lo = 0; lo < count; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
            std::merge(order.begin() + long(lo), order.begin() + long(mid), order.begin() + long(mid),
                       order.begin() + long(hi), merged.begin() + long(lo), before);
        }
        order.swap(merged);
    }
    // The comparison may have changed or destroyed the list, so the rows are moved only if the
    // same number are still there.
    ListState* now = state_of<ListState>(hwnd);
    if (!now || now->rows.size() != count) return FALSE;
    std::vector<Row> rows;
    rows.reserve(count);
    for (std::size_t i : order) rows.push_back(std::move(now->rows[i]));
    now->rows = std::move(rows);
    redraw(hwnd, *now);
    return TRUE;
}

LRESULT insert_column(HWND hwnd, ListState& s, int index, const LVCOLUMN* column) {
    if (!column || index < 0) return -1;
    // An index past the end appends; the column's subitem is its position unless LVCF_SUBITEM
    // names one, and negative widths and subitems become 0.
    index = std::min(index, int(s.columns.size()));
    Column c;
    c.subitem = index;
    if ((column->mask & LVCF_TEXT) && column->pszText) c.text = column->pszText;
    if (column->mask & LVCF_WIDTH) c.width = std::max(0, column->cx);
    if (column->mask & LVCF_FMT) c.format = column->fmt;
    if (column->mask & LVCF_SUBITEM) c.subitem = std::max(0, column->iSubItem);
    s.columns.insert(s.columns.begin() + index, std::move(c));
    redraw(hwnd, s);
    return index;
}

LRESULT get_column(const ListState& s, int index, LVCOLUMN* column) {
    if (!column || index < 0 || index >= int(s.columns.size())) return FALSE;
    const Column& c = s.columns[std::size_t(index)];
    // copy_text writes nothing when the caller gave no buffer.
    if (column->mask & LVCF_TEXT) copy_text(c.text, column->pszText, column->cchTextMax);
    if (column->mask & LVCF_WIDTH) column->cx = c.width;
    if (column->mask & LVCF_FMT) column->fmt = c.format;
    if (column->mask & LVCF_SUBITEM) column->iSubItem = c.subitem;
    return TRUE;
}

LRESULT set_column(HWND hwnd, ListState& s, int index, const LVCOLUMN* column) {
    if (!column || index < 0 || index >= int(s.columns.size())) return FALSE;
    Column& c = s.columns[std::size_t(index)];
    if (column->mask & LVCF_TEXT) c.text = column->pszText ? column->pszText : u"";
    if (column->mask & LVCF_WIDTH) c.width = std::max(0, column->cx);
    if (column->mask & LVCF_FMT) c.format = column->fmt;
    if (column->mask & LVCF_SUBITEM) c.subitem = std::max(0, column->iSubItem);
    redraw(hwnd, s);
    return TRUE;
}

LRESULT ensure_visible(HWND hwnd, ListState& s, int index) {
    if (!in_range(s, index)) return FALSE;
    const Layout l = layout_of(hwnd, s);
    int top = s.top;
    // A row above the view becomes the top. A row below it becomes the last line shown: top =
    // (index / across + 1) * across - per_page. Example: one across, 5 per page, row 12 gives 8,
    // showing 8 to 12; 3 across and 9 per page, row 10 gives 3, showing 3 to 11.
    if (index < top)
        top = index;
    else if (index >= top + l.per_page)
        top = (index / l.across + 1) * l.across - l.per_page;
    top = clamp_top(l, s, top);
    if (top != s.top) {
        s.top = top;
        redraw(hwnd, s);
    }
    return TRUE;
}

LRESULT redraw_items(HWND hwnd, const ListState& s, int first, int last) {
    const Layout l = layout_of(hwnd, s);
    // The band runs from first (or the top row if first is above it) down to the bottom of last,
    // across the whole rows area.
    RECT r = item_rect(l, s, std::max(first, s.top), LVIR_BOUNDS);
    r.bottom = item_rect(l, s, last, LVIR_BOUNDS).bottom;
    r.left = l.rows.left;
    r.right = l.rows.right;
    invalidate_rect(hwnd, &r, FALSE);
    return TRUE;
}

LRESULT set_image_list(HWND hwnd, ListState& s, int kind, HIMAGELIST list) {
    // Kinds outside LVSIL_NORMAL to LVSIL_STATE answer 0; otherwise the list that was there
    // before.
    if (kind < LVSIL_NORMAL || kind > LVSIL_STATE) return 0;
    const HIMAGELIST previous = std::exchange(s.images[kind], list);
    redraw(hwnd, s);
    return LRESULT(previous);
}

LRESULT set_extended(HWND hwnd, ListState& s, DWORD mask, DWORD style) {
    // A mask of 0 means every bit. Turning check boxes on gives each row without a state image the
    // unchecked one; the answer is the previous extended style.
    if (!mask) mask = ~DWORD(0);
    const DWORD previous = s.extended;
    s.extended = (previous & ~mask) | (style & mask);
    if ((s.extended & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES))
        for (Row& r : s.rows)
            if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= kUnchecked;
    redraw(hwnd, s);
    return LRESULT(previous);
}

void activate(HWND hwnd, int index, POINT at) {
    const ListState* s = state_of<ListState>(hwnd);
    if (!s || !in_range(*s, index)) return;
    NMITEMACTIVATE nm;
    nm.iItem = index;
    nm.ptAction = at;
    // Activation changes no state, so the row's current state is both old and new.
    nm.uNewState = nm.uOldState = s->rows[std::size_t(index)].state;
    nm.lParam = s->rows[std::size_t(index)].param;
    notify_parent(hwnd, LVN_ITEMACTIVATE, nm.hdr);
}

// The check of row `index` turned over.
void flip_check(HWND hwnd, int index) {
    const ListState* s = state_of<ListState>(hwnd);
    if (!s || !in_range(*s, index) || !(s->extended & LVS_EX_CHECKBOXES)) return;
    // Checked becomes unchecked; unchecked or any other state image becomes checked. Nothing
    // happens without LVS_EX_CHECKBOXES.
    const UINT now = s->rows[std::size_t(index)].state & LVIS_STATEIMAGEMASK;
    set_state(hwnd, index, now == kChecked ? kUnchecked : kChecked, LVIS_STATEIMAGEMASK);
}

// Row `index` becomes the focused one and the only one selected; the others lose
// both at once.
bool select_only(HWND hwnd, int index) {
    // Other rows lose selection and focus together, one LVN_ITEMCHANGED each, with the state
    // looked up again every pass. Index -1, a tap on no row, just clears them all. False when the
    // control is gone.
    for (int i = 0;; ++i) {
        const ListState* s = state_of<ListState>(hwnd);
        if (!s) return false;
        if (i >= int(s->rows.size())) break;
        const UINT others = LVIS_SELECTED | LVIS_FOCUSED;
        if (i != index && (s->rows[std::size_t(i)].state & others) && !apply_state(hwnd, i, 0, others)) return false;
    }
    if (index < 0) return true;
    return set_state(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void tap(HWND hwnd, LPARAM lparam, bool twice) {
    // Taking the focus runs focus handlers that may destroy the control, so the state is looked up
    // only after it.
    set_focus(hwnd);
    ListState* s = state_of<ListState>(hwnd);
    if (!s) return;
    const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    const Layout l = layout_of(hwnd, *s);
    // A tap on the scroll bar belongs to press_bar and selects nothing.
    if (p.x >= l.bar.left && p.x < l.bar.right && p.y >= l.bar.top && p.y < l.bar.bottom) return press_bar(hwnd, *s, p);
    UINT flags = 0;
    const int index = hit_test(hwnd, *s, p, flags);
    // A tap on a state box flips its check and leaves the selection as it was.
    if (flags == LVHT_ONITEMSTATEICON) {
        flip_check(hwnd, index);
        return;
    }
    const DWORD extended = s->extended;
    // Activation follows the selection only while the control survives it: on a double tap, or on
    // any tap with LVS_EX_ONECLICKACTIVATE.
    if (!select_only(hwnd, index) || index < 0) return;
    if (twice || (extended & LVS_EX_ONECLICKACTIVATE)) activate(hwnd, index, p);
}

// The focus moved by a key to row `index`, selected and in view.
void key_to(HWND hwnd, int index) {
    ListState* s = state_of<ListState>(hwnd);
    if (!s || s->rows.empty()) return;
    // The target is clamped into the rows and scrolled into view before it is selected.
    index = std::clamp(index, 0, int(s->rows.size()) - 1);
    ensure_visible(hwnd, *s, index);
    select_only(hwnd, index);
}

void key(HWND hwnd, const ListState& s, WPARAM vk) {
    // With no focused row focus is -1: Down then goes to across - 1 and Up clamps to 0, while
    // Space and Return do nothing as -1 is out of range.
    const int focus = int(next_item(s, -1, LVNI_FOCUSED));
    const Layout l = layout_of(hwnd, s);
    switch (vk) {
        case VK_UP:
            return key_to(hwnd, focus - l.across);
        case VK_DOWN:
            return key_to(hwnd, focus + l.across);
        case VK_LEFT:
        case VK_RIGHT:
            // Left and Right only move in the small-icon view, where a line holds more than one
            // row.
            if (l.across > 1) key_to(hwnd, focus + (vk == VK_LEFT ? -1 : 1));
            return;
        case VK_PRIOR:
            return key_to(hwnd, focus - l.per_page);
        case VK_NEXT:
            return key_to(hwnd, focus + l.per_page);
        case VK_HOME:
            return key_to(hwnd, 0);
        case VK_END:
            return key_to(hwnd, int(s.rows.size()) - 1);
        case VK_SPACE:
            return flip_check(hwnd, focus);
        case VK_RETURN:
            return activate(hwnd, focus, POINT{});
        default:
            return;
    }
}

void destroy_lists(HWND hwnd, ListState& s) {
    // Lists given with LVS_SHAREIMAGELISTS are left alone; otherwise each is destroyed and its
    // slot zeroed.
    if (style_of(hwnd) & LVS_SHAREIMAGELISTS) return;
    for (HIMAGELIST& list : s.images)
        if (list) image_list_destroy(std::exchange(list, 0));
}

LRESULT handle(HWND hwnd, ListState& s, UINT message, WPARAM wparam, LPARAM lparam) {
    // Most list-view messages carry a row or column index in wparam.
    const int index = int(wparam);
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            redraw(hwnd, s);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            tap(hwnd, lparam, message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            // A non-negative grab is read as a scroll-bar drag in progress, and moves go to
            // drag_bar.
            if (s.grab >= 0) drag_bar(hwnd, s, GET_Y_LPARAM(lparam));
            return 0;
        case WM_LBUTTONUP:
            if (s.grab >= 0) {
                s.grab = -1;
                release_capture();
            }
            return 0;
        case WM_CAPTURECHANGED:  // the drag ends however the stylus was taken away
            s.grab = -1;
            return 0;
        case WM_SIZE:
            // A new size changes the rows per page, so the top row is clamped again.
            s.top = clamp_top(layout_of(hwnd, s), s, s.top);
            redraw(hwnd, s);
            return 0;
        case WM_KEYDOWN:
            key(hwnd, s, wparam);
            return 0;
        case WM_PAINT:
            style::paint_window(hwnd, paint);
            return 0;
        case WM_DESTROY:
            destroy_lists(hwnd, s);
            return 0;
        case WM_CONTEXTMENU:  // the parent's menu to show, as for any child window
            if (const HWND parent = get_parent(hwnd)) send_message(parent, WM_CONTEXTMENU, wparam, lparam);
            return 0;
        case LVM_GETITEMCOUNT:
            return LRESULT(s.rows.size());
        case LVM_INSERTITEM:
            return insert_item(hwnd, s, reinterpret_cast<const LVITEM*>(lparam));
        case LVM_SETITEM:
            return set_item(hwnd, s, reinterpret_cast<const LVITEM*>(lparam));
        case LVM_GETITEM:
            return get_item(hwnd, reinterpret_cast<LVITEM*>(lparam));
        case LVM_DELETEITEM:
            return delete_item(hwnd, s, index);
        case LVM_DELETEALLITEMS:
            // Clearing the list sends no notifications and scrolls back to the start.
            s.rows.clear();
            s.top = 0;
            redraw(hwnd, s);
            return TRUE;
        case LVM_GETITEMTEXT:
            return get_item_text(hwnd, s, index, reinterpret_cast<LVITEM*>(lparam));
        case LVM_SETITEMTEXT:
            return set_item_text(hwnd, s, index, reinterpret_cast<const LVITEM*>(lparam));
        case LVM_SETITEMSTATE:
            return set_item_state(hwnd, index, reinterpret_cast<const LVITEM*>(lparam));
        case LVM_GETITEMSTATE:
            // lparam is the mask of state bits to report.
            return in_range(s, index) ? LRESULT(s.rows[std::size_t(index)].state & UINT(lparam)) : 0;
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(s.rows.begin(), s.rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
        case LVM_FINDITEM:
            return find_item(s, index, reinterpret_cast<const LVFINDINFO*>(lparam));
        case LVM_GETNEXTITEM:
            return next_item(s, index, UINT(lparam));
        case LVM_SORTITEMS:
            return sort_items(hwnd, LPARAM(wparam), reinterpret_cast<PFNLVCOMPARE>(lparam));
        case LVM_INSERTCOLUMN:
            return insert_column(hwnd, s, index, reinterpret_cast<const LVCOLUMN*>(lparam));
        case LVM_DELETECOLUMN:
            if (index < 0 || index >= int(s.columns.size())) return FALSE;
            s.columns.erase(s.columns.begin() + index);
            redraw(hwnd, s);
            return TRUE;
        case LVM_GETCOLUMN:
            return get_column(s, index, reinterpret_cast<LVCOLUMN*>(lparam));
        case LVM_SETCOLUMN:
            return set_column(hwnd, s, index, reinterpret_cast<const LVCOLUMN*>(lparam));
        case LVM_GETCOLUMNWIDTH:
            return index >= 0 && index < int(s.columns.size()) ? s.columns[std::size_t(index)].width : 0;
        case LVM_SETCOLUMNWIDTH: {
            LVCOLUMN c;
            c.mask = LVCF_WIDTH;
            // The width travels in the low word of lparam and goes through set_column with only
            // LVCF_WIDTH.
            c.cx = int(LOWORD(std::uintptr_t(lparam)));
            return set_column(hwnd, s, index, &c);
        }
        case LVM_ENSUREVISIBLE:
            return ensure_visible(hwnd, s, index);
        case LVM_REDRAWITEMS:
            return redraw_items(hwnd, s, index, int(lparam));
        case LVM_GETTOPINDEX:
            return s.top;
        case LVM_GETCOUNTPERPAGE:
            return layout_of(hwnd, s).per_page;
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lparam);
            if (!r || !in_range(s, index)) return FALSE;
            *r = item_rect(layout_of(hwnd, s), s, index, r->left);
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lparam);
            if (!info) return -1;
            info->iItem = hit_test(hwnd, s, info->pt, info->flags);
            return info->iItem;
        }
        case LVM_SETIMAGELIST:
            return set_image_list(hwnd, s, index, HIMAGELIST(lparam));
        case LVM_GETIMAGELIST:
            return index >= LVSIL_NORMAL && index <= LVSIL_STATE ? LRESULT(s.images[index]) : 0;
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            return set_extended(hwnd, s, DWORD(wparam), DWORD(lparam));
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return LRESULT(s.extended);
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

// The dump's lines: each column, then each row with its texts by column, whether it
// is selected and, with check boxes, whether it is checked.
void inspect(HWND hwnd, Inspection& out) {
    // Everything is asked by message, as inspect may run on another thread. Columns are read until
    // LVM_GETCOLUMN fails; without columns, or outside the report view, each row shows only
    // subitem 0. Texts are cut to 255 units.
    std::vector<int> subitems;
    for (int c = 0;; ++c) {
        char16_t text[256] = {};
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = text;
        column.cchTextMax = 256;
        if (!send_message(hwnd, LVM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column))) break;
        subitems.push_back(column.iSubItem);
        out.lines.push_back("column " + std::to_string(c) + " " + quoted(text) + " " + std::to_string(column.cx));
    }
    if (subitems.empty() || !report_view(hwnd)) subitems = {0};
    const bool checks = send_message(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES;
    const int count = int(send_message(hwnd, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string line = "row " + std::to_string(i);
        for (int sub : subitems) {
            char16_t text[256] = {};
            LVITEM item;
            item.iSubItem = sub;
            item.pszText = text;
            item.cchTextMax = 256;
            send_message(hwnd, LVM_GETITEMTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            line += " " + quoted(text);
        }
        // One query brings both the selection and the check state.
        const UINT state = UINT(send_message(hwnd, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED | LVIS_STATEIMAGEMASK));
        if (state & LVIS_SELECTED) line += " selected";
        if (checks && (state & LVIS_STATEIMAGEMASK) == kChecked) line += " checked";
        if (checks && (state & LVIS_STATEIMAGEMASK) == kUnchecked) line += " unchecked";
        out.lines.push_back(std::move(line));
    }
}

// Asks the parent for what a row leaves to it; `what` is LVIF_TEXT or LVIF_IMAGE.
// False when the control is gone afterwards.
bool ask_parent(HWND hwnd, int row, int subitem, UINT what, NMLVDISPINFO& info, char16_t* buffer) {
    // Callers pass a row in range. Without a buffer, as for an image, cchTextMax is 0. False when
    // the parent destroyed the control while answering.
    const ListState* s = state_of<ListState>(hwnd);
    if (!s) return false;
    info.item.mask = what;
    info.item.iItem = row;
    info.item.iSubItem = subitem;
    info.item.lParam = s->rows[std::size_t(row)].param;
    info.item.state = s->rows[std::size_t(row)].state;
    info.item.pszText = buffer;
    info.item.cchTextMax = buffer ? kCallbackText : 0;
    notify_parent(hwnd, LVN_GETDISPINFO, info.hdr);
    return state_of<ListState>(hwnd) != nullptr;
}

// The row still there after a callback, when the parent asked to keep what it gave.
Row* kept_row(HWND hwnd, int row, const NMLVDISPINFO& info) {
    ListState* s = state_of<ListState>(hwnd);
    // Only when the parent set LVIF_DI_SETITEM, and only if the row index is still in range, since
    // the rows may have changed during the callback.
    if (!(info.item.mask & LVIF_DI_SETITEM) || !s || !in_range(*s, row)) return nullptr;
    return &s->rows[std::size_t(row)];
}

}  // namespace

std::optional<std::u16string> cell_text(HWND hwnd, int row, int subitem) {
    const ListState* s = state_of<ListState>(hwnd);
    if (!s) return std::nullopt;
    // Nullopt only when the control is gone; a bad row or a subitem the row has no cell for gives
    // an empty text.
    if (!in_range(*s, row) || subitem < 0) return std::u16string();
    const Row& r = s->rows[std::size_t(row)];
    if (std::size_t(subitem) >= r.cells.size()) return std::u16string();
    if (!r.cells[std::size_t(subitem)].callback) return r.cells[std::size_t(subitem)].text;
    char16_t buffer[kCallbackText] = {};
    NMLVDISPINFO info;
    if (!ask_parent(hwnd, row, subitem, LVIF_TEXT, info, buffer)) return std::nullopt;
    std::u16string text;
    // The parent may write into the buffer, read up to its first zero within 259 units, or point
    // pszText at its own string; null or LPSTR_TEXTCALLBACK gives empty. With LVIF_DI_SETITEM the
    // text is stored as a plain cell, so the parent is not asked again.
    if (info.item.pszText == buffer)
        text.assign(buffer, std::find(buffer, buffer + kCallbackText - 1, u'\0'));
    else if (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK)
        text = info.item.pszText;
    if (Row* kept = kept_row(hwnd, row, info)) set_cell(*kept, subitem, Cell{text, false});
    return text;
}

std::optional<int> row_image(HWND hwnd, int row) {
    const ListState* s = state_of<ListState>(hwnd);
    if (!s) return std::nullopt;
    if (!in_range(*s, row)) return -1;
    if (s->rows[std::size_t(row)].image != I_IMAGECALLBACK) return s->rows[std::size_t(row)].image;
    NMLVDISPINFO info;
    // The image starts at -1, so a parent that sets nothing gives -1; a row out of range also
    // answers -1 without asking.
    info.item.iImage = -1;
    if (!ask_parent(hwnd, row, 0, LVIF_IMAGE, info, nullptr)) return std::nullopt;
    if (Row* kept = kept_row(hwnd, row, info)) kept->image = info.item.iImage;
    return info.item.iImage;
}

}  // namespace list_view

const ControlClass& list_view_class() {
    using list_view::ListState;
    // The list view registers without an atom, as a class that has none.
    static const ControlClass c{WC_LISTVIEW, 0, control_proc<ListState, list_view::handle>, make_state<ListState>,
                                list_view::inspect};
    return c;
}

}  // namespace ce::controls
