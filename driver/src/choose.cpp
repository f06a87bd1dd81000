// Choosing inside a control as a user does: a tab, and `select`, which finds what a
// text or an index names and chooses it the way the control's class is chosen in.
#include <algorithm>
#include <cstring>
#include <string>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "driver_support.h"

namespace ui_driver {
namespace {

// The index `what` names among `count` texts read by `text_of`: a decimal index, else
// the first text equal to it; -1 when none.
template <class TextOf>
int index_of(std::u16string_view what, int count, TextOf text_of) {
    // At most nine digits, so stoi cannot overflow; an index at or past count gives -1. A text
    // made only of digits is always read as an index, never matched as a text.
    if (decimal(what)) {
        const int i = std::stoi(ce::to_utf8(what));
        return i < count ? i : -1;
    }
    for (int i = 0; i < count; ++i)
        if (text_of(i) == what) return i;
    return -1;
}

// The tab count and texts are read under one HostScope that closes before choose_tab, which opens
// its own scope to read the rectangle and then taps.
bool select_tab(ce::Device& device, ce::HWND tabs, std::u16string_view what) {
    int index = -1;
    {
        ce::HostScope scope(device);
        const int count = int(ce::send_message(tabs, ce::TCM_GETITEMCOUNT, 0, 0));
        index = index_of(what, count, [&](int i) {
            // Texts longer than the 256-character buffer come back cut, so a longer `what` cannot
            // match them.
            char16_t text[256] = {};
            ce::TCITEM item;
            item.mask = ce::TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 256;
            ce::send_message(tabs, ce::TCM_GETITEM, ce::WPARAM(i), reinterpret_cast<ce::LPARAM>(&item));
            return std::u16string(text);
        });
    }
    return index >= 0 && choose_tab(device, tabs, index);
}

bool select_entry(ce::Device& device, ce::HWND combo, std::u16string_view what) {
    int index = -1;
    {
        ce::HostScope scope(device);
        const int count = int(ce::send_message(combo, ce::CB_GETCOUNT, 0, 0));
        index = index_of(what, count, [&](int i) {
            // The buffer is sized by CB_GETLBTEXTLEN; a negative result is clamped to 0, giving an
            // empty text for that entry.
            std::u16string text(
                std::size_t(std::max<ce::LRESULT>(ce::send_message(combo, ce::CB_GETLBTEXTLEN, ce::WPARAM(i), 0), 0)),
                u'\0');
            ce::send_message(combo, ce::CB_GETLBTEXT, ce::WPARAM(i), reinterpret_cast<ce::LPARAM>(text.data()));
            return text;
        });
    }
    return index >= 0 && pick(device, combo, index);
}

bool select_node(ce::Device& device, ce::HWND tree, std::u16string_view path) { return pick_node(device, tree, path); }

// A tree node's text; empty for none.
std::u16string node_text(ce::HWND tree, ce::HTREEITEM node) {
    char16_t text[260] = {};
    ce::TVITEM item;
    item.mask = ce::TVIF_TEXT;
    item.hItem = node;
    item.pszText = text;
    item.cchTextMax = 260;
    ce::send_message(tree, ce::TVM_GETITEM, 0, reinterpret_cast<ce::LPARAM>(&item));
    return text;
}

ce::HTREEITEM tree_next(ce::HWND tree, ce::WPARAM how, ce::HTREEITEM node) {
    return reinterpret_cast<ce::HTREEITEM>(
        ce::send_message(tree, ce::TVM_GETNEXTITEM, how, reinterpret_cast<ce::LPARAM>(node)));
}

// The node's label (text_only) or row, in the tree's client coordinates; false when it
// does not show.
bool node_rect(ce::HWND tree, ce::HTREEITEM node, bool text_only, ce::RECT& r) {
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it fills, so the handle
    // is copied in before the message is sent.
    std::memcpy(static_cast<void*>(&r), &node, sizeof node);
    return ce::send_message(tree, ce::TVM_GETITEMRECT, text_only, reinterpret_cast<ce::LPARAM>(&r)) != 0;
}

// Where the node's button is, found as a user sees it: left of its label, on its row.
bool button_of(ce::HWND tree, ce::HTREEITEM node, ce::POINT& at) {
    // Scans leftward one pixel at a time from just left of the label, at the label's mid-height,
    // hit-testing until a point lands on this node's button; reaching x below 0 without one means
    // the node shows no button.
    ce::RECT label;
    if (!node_rect(tree, node, true, label)) return false;
    for (ce::LONG x = label.left - 1; x >= 0; --x) {
        ce::TVHITTESTINFO info;
        info.pt = ce::POINT{x, (label.top + label.bottom) / 2};
        ce::send_message(tree, ce::TVM_HITTEST, 0, reinterpret_cast<ce::LPARAM>(&info));
        if (info.hItem == node && info.flags == ce::TVHT_ONITEMBUTTON) {
            at = info.pt;
            return true;
        }
    }
    return false;
}

// The text of a list view's row in its first column.
std::u16string row_text(ce::HWND list, int row) {
    char16_t text[256] = {};
    ce::LVITEM item;
    item.pszText = text;
    item.cchTextMax = 256;
    ce::send_message(list, ce::LVM_GETITEMTEXT, ce::WPARAM(row), reinterpret_cast<ce::LPARAM>(&item));
    return text;
}

// The count and the row texts are read under one scope; a decimal `what` is taken as a row index.
int row_index(ce::Device& device, ce::HWND list, std::u16string_view what) {
    ce::HostScope scope(device);
    const int count = int(ce::send_message(list, ce::LVM_GETITEMCOUNT, 0, 0));
    return index_of(what, count, [&](int i) { return row_text(list, i); });
}

// Row `row` scrolled into view; its rectangle's part `part` (LVIR_*) afterwards.
bool row_in_view(ce::Device& device, ce::HWND list, int row, int part, ce::RECT& r) {
    {
        // The scroll request and the rectangle read are in separate scopes with wait_idle between,
        // so the list has finished scrolling before the rectangle is read; a failed
        // LVM_ENSUREVISIBLE returns false.
        ce::HostScope scope(device);
        if (!ce::send_message(list, ce::LVM_ENSUREVISIBLE, ce::WPARAM(row), 0)) return false;
    }
    device.wait_idle();
    ce::HostScope scope(device);
    // LVM_GETITEMRECT reads which part of the row to measure from rect.left.
    r.left = part;
    return ce::send_message(list, ce::LVM_GETITEMRECT, ce::WPARAM(row), reinterpret_cast<ce::LPARAM>(&r));
}

bool select_list_row(ce::Device& device, ce::HWND list, std::u16string_view what) {
    const int row = row_index(device, list, what);
    return row >= 0 && select_row(device, list, row);
}

// Pairs a window class name with the function `select` calls for controls of that class.
struct Selector {
    const char16_t* cls;
    bool (*select)(ce::Device&, ce::HWND, std::u16string_view);
};

// One line per class that takes a selection.
const Selector kSelectors[] = {
    {ce::WC_TABCONTROL, select_tab},
    {ce::WC_COMBOBOX, select_entry},
    {ce::WC_TREEVIEW, select_node},
    {ce::WC_LISTVIEW, select_list_row},
};

}  // namespace

// The tab's rectangle is in the tab control's client coordinates, which is what tap expects for a
// nonzero window.
bool choose_tab(ce::Device& device, ce::HWND tabs, int index) {
    ce::RECT r;
    {
        ce::HostScope scope(device);
        if (!ce::send_message(tabs, ce::TCM_GETITEMRECT, ce::WPARAM(index), reinterpret_cast<ce::LPARAM>(&r)))
            return false;
    }
    return tap(device, tabs, ce::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool pick(ce::Device& device, ce::HWND combo, int index) {
    ce::RECT field;
    bool dropped = false;
    {
        ce::HostScope scope(device);
        // An index outside 0 to count - 1 fails before anything is tapped.
        if (index < 0 || index >= int(ce::send_message(combo, ce::CB_GETCOUNT, 0, 0))) return false;
        if (!ce::get_client_rect(combo, &field)) return false;
        dropped = ce::send_message(combo, ce::CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    // The arrow is tapped 4 pixels inside the field's right edge at mid-height; a list that is
    // dropped already is not tapped again, since that tap would close it.
    if (!dropped && !tap(device, combo, ce::POINT{field.right - 4, (field.top + field.bottom) / 2})) return false;
    ce::RECT list;
    int row = 0;
    {
        ce::HostScope scope(device);
        // The list must be dropped now, whether it was already or the arrow tap opened it.
        if (!ce::send_message(combo, ce::CB_GETDROPPEDSTATE, 0, 0)) return false;
        // As the scroll bar would: the entry comes into view.
        const int top = int(ce::send_message(combo, ce::CB_GETTOPINDEX, 0, 0));
        ce::send_message(combo, ce::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<ce::LPARAM>(&list));
        const int height = int(ce::send_message(combo, ce::CB_GETITEMHEIGHT, 0, 0));
        // Visible rows are the dropped rectangle's height less 2, over the entry height, at least
        // 1.
        const int rows = std::max(1, int(list.bottom - list.top - 2) / height);
        // An entry outside the visible rows becomes the last visible one: with 5 rows, top 0 and
        // index 12, the new top is 8, so shown_at is 4 and the tap lands at list.top + 1 + 4 *
        // height + height / 2.
        if (index < top || index >= top + rows)
            ce::send_message(combo, ce::CB_SETTOPINDEX, ce::WPARAM(std::max(0, index - rows + 1)), 0);
        const int shown_at = index - int(ce::send_message(combo, ce::CB_GETTOPINDEX, 0, 0));
        row = list.top + 1 + shown_at * height + height / 2;
    }
    // The dropped rectangle is in screen coordinates, so the tap goes to window 0, 6 pixels left
    // of the list's middle.
    return tap(device, 0, ce::POINT{(list.left + list.right) / 2 - 6, row});
}

bool pick_node(ce::Device& device, ce::HWND tree, std::u16string_view path) {
    ce::HTREEITEM node = nullptr;
    // Each backslash-separated name is found among the children of the node before it; node starts
    // null, so the first name is looked up at the top level. The loop runs while from <= size, so
    // a trailing backslash or an empty path looks for a node with empty text.
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find(u'\\', from);
        if (end == std::u16string_view::npos) end = path.size();
        const std::u16string_view name = path.substr(from, end - from);
        ce::POINT button;
        bool open_first = false;
        {
            ce::HostScope scope(device);
            if (node) {
                ce::TVITEM item;
                item.mask = ce::TVIF_STATE;
                item.hItem = node;
                item.stateMask = ce::TVIS_EXPANDED;
                ce::send_message(tree, ce::TVM_GETITEM, 0, reinterpret_cast<ce::LPARAM>(&item));
                // A parent that is not expanded is scrolled into view and opened by a tap on its
                // button; a parent whose button cannot be found fails the whole path.
                if (!(item.state & ce::TVIS_EXPANDED)) {
                    ce::send_message(tree, ce::TVM_ENSUREVISIBLE, 0, reinterpret_cast<ce::LPARAM>(node));
                    if (!button_of(tree, node, button)) return false;
                    open_first = true;
                }
            }
        }
        if (open_first && !tap(device, tree, button)) return false;
        {
            ce::HostScope scope(device);
            ce::HTREEITEM child = tree_next(tree, ce::TVGN_CHILD, node);
            while (child && node_text(tree, child) != name) child = tree_next(tree, ce::TVGN_NEXT, child);
            if (!child) return false;
            node = child;
        }
        // After the last name end is size, so from becomes size + 1 and the loop ends.
        from = end + 1;
    }
    ce::RECT label;
    {
        ce::HostScope scope(device);
        // The final node is scrolled into view before its label is measured and its centre tapped.
        ce::send_message(tree, ce::TVM_ENSUREVISIBLE, 0, reinterpret_cast<ce::LPARAM>(node));
        if (!node_rect(tree, node, true, label)) return false;
    }
    return tap(device, tree, ce::POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2});
}

bool select_row(ce::Device& device, ce::HWND list, int row) {
    ce::RECT r;
    if (!row_in_view(device, list, row, ce::LVIR_LABEL, r)) return false;
    return tap(device, list, ce::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool set_row_check(ce::Device& device, ce::HWND list, std::u16string_view what, bool on) {
    const int row = row_index(device, list, what);
    auto state = [&] {
        ce::HostScope scope(device);
        // Only the state-image bits are read; zero means the row has no state image at all.
        return ce::UINT(ce::send_message(list, ce::LVM_GETITEMSTATE, ce::WPARAM(row), ce::LVIS_STATEIMAGEMASK));
    };
    // State image 2 shows a checked box and state image 1 an unchecked one.
    const ce::UINT wanted = ce::INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    // row < 0 is tested first so that state() is never asked about row -1.
    if (row < 0 || !state()) return false;  // no such row, or no check box
    if (state() == wanted) return true;
    // The state box stands just left of the row's icon.
    ce::RECT icon;
    if (!row_in_view(device, list, row, ce::LVIR_ICON, icon)) return false;
    // The tap's own result is not used; success is judged only by whether the state now matches.
    tap(device, list, ce::POINT{icon.left - 8, (icon.top + icon.bottom) / 2});
    return state() == wanted;
}

// The class is compared without case against kSelectors; a control of any other class takes no
// selection and gets false.
bool select(ce::Device& device, ce::HWND control, std::u16string_view what) {
    std::u16string cls;
    {
        ce::HostScope scope(device);
        cls = ce::get_class_name(control);
    }
    for (const Selector& s : kSelectors)
        if (ce::equal_no_case(cls, s.cls)) return s.select(device, control, what);
    return false;
}

}  // namespace ui_driver
