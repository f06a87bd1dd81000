// SysTreeView32: nodes under nodes, each with its text, images, data and state. A node
// opens only after TVN_ITEMEXPANDING (a non-zero answer keeps it closed), whoever asks;
// a selection change is asked with TVN_SELCHANGING and told with TVN_SELCHANGED, whose
// action says how it came: TVC_BYMOUSE for a tap, TVC_BYKEYBOARD for the arrows,
// TVC_UNKNOWN for TVM_SELECTITEM.
#include <algorithm>
#include <cstring>

#include "ce/input.h"
#include "ce/locale.h"
#include "controls/control_class.h"
#include "controls/tree.h"

namespace ce::controls {
namespace {

// Keeps the nodes in s.nodes keyed by handle, each with its parent and its ordered children, and
// the top-level nodes in s.roots; a handle is the s.next_handle counter cast to HTREEITEM. The row
// list from rows_of is what row_index, keyboard moves and s.top index into. Changes the parent
// must approve go out through tell, and the parent's code runs inside it, so expand, select and
// ensure_visible look the state and the node up again afterwards rather than hold pointers across
// the call. parent_of maps TVI_ROOT to null, the parent of top-level nodes.
HTREEITEM parent_of(HTREEITEM h) { return (h == TVI_ROOT) ? nullptr : h; }

// The node as a notification carries it.
TVITEM item_of(const TreeState& s, HTREEITEM h) {
    // Only the handle, state and data travel, as the mask says. A handle not in the tree, such as
    // a null `before`, gets no state or data from any node.
    TVITEM item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = h;
    if (auto it = s.nodes.find(h); it != s.nodes.end()) {
        item.state = it->second.state;
        item.lParam = it->second.param;
    }
    return item;
}

// TVN_* about `now` (and `before`); the parent's answer. The tree may be gone afterwards.
LRESULT tell(HWND tree, UINT code, UINT action, HTREEITEM before, HTREEITEM now) {
    const TreeState* s = state_of<TreeState>(tree);
    // When the tree's state is gone the answer is 0, which callers take as no objection.
    if (!s) return 0;
    NMTREEVIEW nm;
    nm.action = action;
    nm.itemOld = item_of(*s, before);
    nm.itemNew = item_of(*s, now);
    return notify_parent(tree, code, nm.hdr);
}

void apply(TreeNode& n, const TVITEM& item) {
    // A null text with TVIF_TEXT keeps the old text.
    if ((item.mask & TVIF_TEXT) && item.pszText) n.text = item.pszText;
    if (item.mask & TVIF_IMAGE) n.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) n.selected_image = item.iSelectedImage;
    if (item.mask & TVIF_PARAM) n.param = item.lParam;
    if (item.mask & TVIF_CHILDREN) n.children_to_come = item.cChildren != 0;
    // The selection and the opening are the tree's own to set.
    if (item.mask & TVIF_STATE) {
        // With stateMask TVIS_BOLD | TVIS_SELECTED, only the bold bit changes.
        const UINT mask = item.stateMask & ~UINT(TVIS_SELECTED | TVIS_EXPANDED);
        n.state = (n.state & ~mask) | (item.state & mask);
    }
}

HTREEITEM insert(HWND tree, TreeState& s, const TVINSERTSTRUCT* in) {
    if (!in) return nullptr;
    // A TVI_ROOT or null parent makes a top-level node; an unknown parent fails with null.
    const HTREEITEM parent = parent_of(in->hParent);
    if (parent && !s.find(parent)) return nullptr;
    std::vector<HTREEITEM>& siblings = parent ? s.nodes.at(parent).children : s.roots;
    TreeNode n;
    apply(n, in->item);
    n.parent = parent;
    auto at = siblings.end();
    if (in->hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (in->hInsertAfter == TVI_SORT) {
        // Finds the first sibling whose text sorts after the new one, ignoring case, so equal
        // texts go after those already there. Inserting banana among apple and Cherry puts it
        // between them.
        at = std::upper_bound(siblings.begin(), siblings.end(), n.text, [&](std::u16string_view t, HTREEITEM h) {
            return compare_string(LOCALE_USER_DEFAULT, NORM_IGNORECASE, t, s.nodes.at(h).text) == CSTR_LESS_THAN;
        });
    } else if (in->hInsertAfter != TVI_LAST) {
        // Any other hInsertAfter must be one of the new node's siblings, or the insert fails.
        const auto after = std::find(siblings.begin(), siblings.end(), in->hInsertAfter);
        if (after == siblings.end()) return nullptr;
        at = after + 1;
    }
    // Handles come from a counter that only rises, so no handle is given out twice while the state
    // lives, even after deletes.
    const HTREEITEM h = reinterpret_cast<HTREEITEM>(s.next_handle++);
    siblings.insert(at, h);
    s.nodes.emplace(h, std::move(n));
    invalidate_rect(tree, nullptr, FALSE);
    return h;
}

// Drops h and everything under it from the map, children first, and clears the selection if it
// lies in that subtree. Taking h out of its parent's list is left to the caller.
void erase(TreeState& s, HTREEITEM h) {
    for (HTREEITEM c : s.nodes.at(h).children) erase(s, c);
    if (s.selected == h) s.selected = nullptr;
    s.nodes.erase(h);
}

LRESULT remove(HWND tree, TreeState& s, HTREEITEM h) {
    // A null or TVI_ROOT handle empties the whole tree.
    if (h == TVI_ROOT || !h) {
        s.nodes.clear();
        s.roots.clear();
        s.selected = nullptr;
        s.top = 0;
    } else {
        TreeNode* n = s.find(h);
        if (!n) return FALSE;
        auto& siblings = n->parent ? s.nodes.at(n->parent).children : s.roots;
        siblings.erase(std::find(siblings.begin(), siblings.end(), h));
        erase(s, h);
        // Keeps the top row inside the shorter list: with ten rows and top 8, deleting a branch so
        // that five rows are left sets top to 4.
        s.top = std::clamp(s.top, 0, std::max(0, int(rows_of(s).size()) - 1));
    }
    invalidate_rect(tree, nullptr, FALSE);
    return TRUE;
}

// Opens or closes a node, asking the parent first; false when nothing changed.
bool expand(HWND tree, HTREEITEM h, WPARAM how) {
    TreeState* s = state_of<TreeState>(tree);
    TreeNode* n = s ? s->find(h) : nullptr;
    if (!n || !s->expandable(*n)) return false;
    const bool open = (n->state & TVIS_EXPANDED) != 0;
    // TVE_TOGGLE is both bits, so it becomes a collapse on an open node and an expand on a closed
    // one. Other bits of `how` are ignored.
    const WPARAM action = (how & TVE_TOGGLE) == TVE_TOGGLE ? (open ? TVE_COLLAPSE : TVE_EXPAND) : (how & TVE_TOGGLE);
    // Expanding an open node, collapsing a closed one, or passing a `how` with neither bit changes
    // nothing and sends nothing.
    if ((action == TVE_EXPAND) == open || (action != TVE_EXPAND && action != TVE_COLLAPSE)) return false;
    if (tell(tree, TVN_ITEMEXPANDING, UINT(action), nullptr, h)) return false;
    // The parent may have changed the tree, or destroyed it.
    if (!(s = state_of<TreeState>(tree)) || !(n = s->find(h))) return false;
    // TVIS_EXPANDEDONCE is set on every expand and is never cleared here.
    n->state = action == TVE_EXPAND ? (n->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE)
                                    : (n->state & ~UINT(TVIS_EXPANDED));
    // The walk starts at the selection's parent, so a selected h itself is not affected. This move
    // sends no TVN_SELCHANGING or TVN_SELCHANGED.
    if (action == TVE_COLLAPSE && s->selected)
        for (HTREEITEM a = s->nodes.at(s->selected).parent; a; a = s->nodes.at(a).parent)
            if (a == h) {  // a hidden selection moves up to the node closed
                s->nodes.at(s->selected).state &= ~UINT(TVIS_SELECTED);
                s->selected = h;
                n->state |= TVIS_SELECTED;
                break;
            }
    // Keeps a full page of rows where it can: with 30 rows, 10 fitting and top 15, a collapse down
    // to 12 rows gives top 2.
    s->top = std::clamp(s->top, 0, std::max(0, int(rows_of(*s).size()) - rows_fitting(tree, *s)));
    invalidate_rect(tree, nullptr, FALSE);
    // Sent once the state is final and the tree invalidated; the parent's answer is ignored.
    tell(tree, TVN_ITEMEXPANDED, UINT(action), nullptr, h);
    return true;
}

int row_index(const TreeState& s, HTREEITEM h) {
    const auto rows = rows_of(s);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].node == h) return int(i);
    // Returns -1 for a node that is not among the rows, such as one under a closed ancestor.
    return -1;
}

// Opens the node's ancestors and scrolls it into view.
void ensure_visible(HWND tree, HTREEITEM h) {
    // Ancestors are gathered nearest first and opened from the top down, each through expand, so
    // the parent can refuse any of them.
    std::vector<HTREEITEM> up;
    if (TreeState* s = state_of<TreeState>(tree); s && s->find(h))
        for (HTREEITEM a = s->nodes.at(h).parent; a; a = s->nodes.at(a).parent) up.push_back(a);
    for (auto it = up.rbegin(); it != up.rend(); ++it) expand(tree, *it, TVE_EXPAND);
    // Looked up again because the expansions ran the parent's code. If the node is still hidden,
    // the view scrolls to row 0.
    if (TreeState* s = state_of<TreeState>(tree); s && s->find(h)) {
        scroll_to_row(tree, *s, std::max(row_index(*s, h), 0));
        invalidate_rect(tree, nullptr, FALSE);
    }
}

// A new selection: asked, made, shown, told; false when refused or not possible.
bool select(HWND tree, HTREEITEM h, UINT action) {
    TreeState* s = state_of<TreeState>(tree);
    // A null h is allowed and clears the selection; an unknown h fails.
    if (!s || (h && !s->find(h))) return false;
    const HTREEITEM before = s->selected;
    // Selecting the node that is already selected succeeds and sends no notification.
    if (h == before) return true;
    if (tell(tree, TVN_SELCHANGING, action, before, h)) return false;
    // The parent ran during TVN_SELCHANGING and may have deleted h or the tree.
    if (!(s = state_of<TreeState>(tree)) || (h && !s->find(h))) return false;
    if (TreeNode* old = s->find(s->selected)) old->state &= ~UINT(TVIS_SELECTED);
    s->selected = h;
    if (h) s->nodes.at(h).state |= TVIS_SELECTED;
    invalidate_rect(tree, nullptr, FALSE);
    // The ancestors are opened before TVN_SELCHANGED, so by the time the parent hears of the new
    // selection it is already on view, unless an expansion was refused.
    if (h) ensure_visible(tree, h);
    tell(tree, TVN_SELCHANGED, action, before, h);
    return true;
}

LRESULT next_item(HWND tree, const TreeState& s, WPARAM how, HTREEITEM h) {
    // h's position among its siblings, moved by step; the result is null past either end.
    auto sibling = [&](int step) -> HTREEITEM {
        auto it = s.nodes.find(h);
        if (it == s.nodes.end()) return nullptr;
        const auto& siblings = s.children_of(it->second.parent);
        const auto at = std::find(siblings.begin(), siblings.end(), h) - siblings.begin() + step;
        return at >= 0 && at < std::ptrdiff_t(siblings.size()) ? siblings[std::size_t(at)] : nullptr;
    };
    // h's neighbour among the rows; null when h has no row or is at either end.
    auto visible = [&](int step) -> HTREEITEM {
        const auto rows = rows_of(s);
        const int i = row_index(s, h) + step;
        return row_index(s, h) >= 0 && i >= 0 && i < int(rows.size()) ? rows[std::size_t(i)].node : nullptr;
    };
    HTREEITEM out = nullptr;
    switch (how) {
        case TVGN_ROOT:
            out = s.roots.empty() ? nullptr : s.roots.front();
            break;
        case TVGN_CHILD: {
            // TVI_ROOT or null asks for the first top-level node.
            if (h == TVI_ROOT) h = nullptr;
            if (h && !s.nodes.count(h)) break;
            const auto& c = s.children_of(h);
            out = c.empty() ? nullptr : c.front();
            break;
        }
        case TVGN_NEXT:
            out = sibling(1);
            break;
        case TVGN_PREVIOUS:
            out = sibling(-1);
            break;
        case TVGN_PARENT:
            // A top-level node's parent is null.
            out = s.nodes.count(h) ? s.nodes.at(h).parent : nullptr;
            break;
        case TVGN_CARET:
            out = s.selected;
            break;
        case TVGN_FIRSTVISIBLE: {
            const auto rows = rows_of(s);
            // s.top is the first row shown.
            out = s.top < int(rows.size()) ? rows[std::size_t(s.top)].node : nullptr;
            break;
        }
        case TVGN_NEXTVISIBLE:
            out = visible(1);
            break;
        case TVGN_PREVIOUSVISIBLE:
            out = visible(-1);
            break;
        default:
            break;
    }
    return reinterpret_cast<LRESULT>(out);
}

LRESULT get_item(const TreeState& s, TVITEM* item) {
    if (!item) return FALSE;
    auto it = s.nodes.find(item->hItem);
    if (it == s.nodes.end()) return FALSE;
    const TreeNode& n = it->second;
    if (item->mask & TVIF_TEXT) copy_text(n.text, item->pszText, item->cchTextMax);
    if (item->mask & TVIF_IMAGE) item->iImage = n.image;
    if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n.selected_image;
    if (item->mask & TVIF_PARAM) item->lParam = n.param;
    // Only the bits asked for in stateMask come back.
    if (item->mask & TVIF_STATE) item->state = n.state & item->stateMask;
    // cChildren is 1 or 0 as s.expandable decides, not a count.
    if (item->mask & TVIF_CHILDREN) item->cChildren = s.expandable(n) ? 1 : 0;
    return TRUE;
}

LRESULT item_rect(HWND tree, const TreeState& s, BOOL text_only, RECT* r) {
    if (!r) return FALSE;
    // The node comes in the rectangle's first bytes, as the platform passes it.
    HTREEITEM h;
    std::memcpy(&h, r, sizeof h);
    const int i = row_index(s, h);
    // A node under a closed ancestor has no row and gets no rectangle.
    if (i < 0) return FALSE;
    const TreeRowGeometry g = geometry(tree, s, rows_of(s)[std::size_t(i)], i);
    *r = text_only ? g.label : g.row;
    return TRUE;
}

void on_tap(HWND tree, POINT p) {
    // Focus is taken first, even when the tap misses every node.
    set_focus(tree);
    TreeState* s = state_of<TreeState>(tree);
    if (!s) return;
    RECT client;
    get_client_rect(tree, &client);
    const auto shown = rows_of(*s);
    // When the rows overflow, the rightmost kScrollBarWidth pixels act as the scroll bar, and a
    // tap there only pages the view.
    if (int(shown.size()) > rows_fitting(tree, *s) && p.x >= client.right - kScrollBarWidth) {
        s->top = page_scroll(client, p.y, s->top, rows_fitting(tree, *s), int(shown.size()));
        invalidate_rect(tree, nullptr, FALSE);
        return;
    }
    UINT flags = 0;
    const HTREEITEM h = hit(tree, *s, p, &flags);
    // Only a tap exactly on the button toggles; any other part of a node selects it.
    if (flags == TVHT_ONITEMBUTTON)
        expand(tree, h, TVE_TOGGLE);
    else if (flags & TVHT_ONITEM)
        select(tree, h, TVC_BYMOUSE);
}

void on_key(HWND tree, TreeState& s, WPARAM key) {
    const HTREEITEM h = s.selected;
    const TreeNode* n = s.find(h);
    switch (key) {
        case VK_UP:
        case VK_DOWN: {
            const auto next = reinterpret_cast<HTREEITEM>(
                next_item(tree, s, key == VK_UP ? TVGN_PREVIOUSVISIBLE : TVGN_NEXTVISIBLE, h));
            // With nothing selected, either key selects the first top-level node. At either end of
            // the rows nothing moves.
            if (next || !h) select(tree, next ? next : (s.roots.empty() ? nullptr : s.roots.front()), TVC_BYKEYBOARD);
            break;
        }
        case VK_RIGHT:
            // Right opens a closed node or steps into an open node's first child; expand itself
            // refuses a node that cannot open.
            if (n && !(n->state & TVIS_EXPANDED))
                expand(tree, h, TVE_EXPAND);
            else if (n && !n->children.empty())
                select(tree, n->children.front(), TVC_BYKEYBOARD);
            break;
        case VK_LEFT:
            // Left closes an open node or, failing that, steps up to the parent.
            if (n && (n->state & TVIS_EXPANDED))
                expand(tree, h, TVE_COLLAPSE);
            else if (n && n->parent)
                select(tree, n->parent, TVC_BYKEYBOARD);
            break;
        default:
            break;
    }
}

LRESULT handle(HWND tree, TreeState& s, UINT message, WPARAM wparam, LPARAM lparam) {
    // For the TVM_* messages that take a node, lparam is its handle.
    const auto h = reinterpret_cast<HTREEITEM>(lparam);
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
        // A double tap is handled the same as a single tap.
        case WM_LBUTTONDBLCLK:
            on_tap(tree, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return 0;
        case WM_KEYDOWN:
            on_key(tree, s, wparam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The focus flag is kept in the state for painting and passed on to the parent as
            // NM_SETFOCUS or NM_KILLFOCUS.
            s.focus = message == WM_SETFOCUS;
            invalidate_rect(tree, nullptr, FALSE);
            notify_parent(tree, s.focus ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        case WM_PAINT:
            style::paint_window(tree, paint_tree);
            return 0;
        case TVM_INSERTITEM:
            return reinterpret_cast<LRESULT>(insert(tree, s, reinterpret_cast<const TVINSERTSTRUCT*>(lparam)));
        case TVM_DELETEITEM:
            return remove(tree, s, h);
        case TVM_EXPAND:
            return expand(tree, h, wparam) ? TRUE : FALSE;
        case TVM_SELECTITEM:
            // Only TVGN_CARET is handled; any other kind returns FALSE.
            if (wparam != TVGN_CARET) return FALSE;
            return select(tree, h, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVM_GETNEXTITEM:
            return next_item(tree, s, wparam, h);
        case TVM_GETITEM:
            return get_item(s, reinterpret_cast<TVITEM*>(lparam));
        case TVM_SETITEM: {
            const auto* item = reinterpret_cast<const TVITEM*>(lparam);
            TreeNode* n = item ? s.find(item->hItem) : nullptr;
            if (!n) return FALSE;
            apply(*n, *item);
            invalidate_rect(tree, nullptr, FALSE);
            return TRUE;
        }
        case TVM_GETCOUNT:
            // Counts every node, hidden ones included.
            return LRESULT(s.nodes.size());
        case TVM_GETVISIBLECOUNT:
            // Gives how many rows fit in the window, not how many are shown.
            return rows_fitting(tree, s);
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lparam);
            if (!info) return 0;
            info->hItem = hit(tree, s, info->pt, &info->flags);
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_GETITEMRECT:
            return item_rect(tree, s, BOOL(wparam), reinterpret_cast<RECT*>(lparam));
        case TVM_ENSUREVISIBLE:
            if (!s.find(h)) return FALSE;
            ensure_visible(tree, h);
            return TRUE;
        case TVM_SETIMAGELIST:
            // Only the normal image list is kept; other kinds return 0 and change nothing.
            if (wparam != TVSIL_NORMAL) return 0;
            invalidate_rect(tree, nullptr, FALSE);
            return LRESULT(std::exchange(s.images, HIMAGELIST(lparam)));
        case TVM_GETIMAGELIST:
            return wparam == TVSIL_NORMAL ? LRESULT(s.images) : 0;
        default:
            return def_window_proc(tree, message, wparam, lparam);
    }
}

// Each shown node by its path, with its state.
void inspect_nodes(HWND tree, HTREEITEM parent, const std::u16string& path, Inspection& out) {
    // Walks the tree through its own messages, joining texts with a backslash into each node's
    // path and writing one line per node with its expanded and selected marks. Children are listed
    // only under expanded nodes.
    for (auto h = reinterpret_cast<HTREEITEM>(
             send_message(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
         h;
         h = reinterpret_cast<HTREEITEM>(send_message(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(h)))) {
        char16_t text[260] = {};
        TVITEM item;
        item.mask = TVIF_TEXT | TVIF_STATE;
        item.hItem = h;
        item.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
        item.pszText = text;
        item.cchTextMax = 260;
        send_message(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        const std::u16string here = path.empty() ? std::u16string(text) : path + u"\\" + text;
        const bool open = item.state & TVIS_EXPANDED;
        out.lines.push_back("node " + controls::quoted(here) + (open ? " expanded" : "") +
                            ((item.state & TVIS_SELECTED) ? " selected" : ""));
        if (open) inspect_nodes(tree, h, here, out);
    }
}

void inspect(HWND tree, Inspection& out) { inspect_nodes(tree, nullptr, u"", out); }

}  // namespace

const ControlClass& tree_class() {
    // Has no class atom; inspect describes the tree for an Inspection.
    static const ControlClass c{WC_TREEVIEW, 0, control_proc<TreeState, handle>, make_state<TreeState>, inspect};
    return c;
}

}  // namespace ce::controls
