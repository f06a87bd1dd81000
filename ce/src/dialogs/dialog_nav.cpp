// Moving among a dialog's items: the group of an item (from an item with WS_GROUP up to
// the next one) and the items that take Tab (WS_TABSTOP), both skipping hidden and
// disabled items and wrapping around. A shown control parent (a property sheet's page:
// a child dialog with DS_CONTROL, or a window with WS_EX_CONTROLPARENT) counts as its
// items, in its place, so Tab goes through the page and on to the sheet's own items.
#include <algorithm>

#include "ce/dialog.h"
#include "dialogs/dialog_manager.h"

namespace ce {
namespace {

bool usable(const Window& w) { return w.visible() && w.enabled(); }

bool control_parent(const Window& w) {
    return (w.ex_style & WS_EX_CONTROLPARENT) || (w.dialog() && (w.style & DS_CONTROL));
}

void add_items(WindowArea& a, const Window& parent, std::vector<HWND>& out) {
    for (HWND h : parent.children) {
        const Window* w = a.find(h);
        if (w && control_parent(*w) && usable(*w))
            add_items(a, *w, out);
        else
            out.push_back(h);
    }
}

// The dialog's items in order (the layer keeps children in creation order).
std::vector<HWND> items(WindowArea& a, HWND dialog) {
    std::vector<HWND> out;
    if (const Window* d = a.find(dialog)) add_items(a, *d, out);
    return out;
}

// The item of `all` that is `control` or holds it (a combo box's text field has the
// focus for its combo).
HWND item_holding(WindowArea& a, const std::vector<HWND>& all, HWND control) {
    for (const Window* w = a.find(control); w; w = a.find(w->parent))
        if (std::find(all.begin(), all.end(), w->hwnd) != all.end()) return w->hwnd;
    return control;
}

}  // namespace

std::vector<HWND> dialog_group(WindowArea& a, HWND dialog, HWND item) {
    const Window* d = a.find(dialog);
    const std::vector<HWND> all = d ? d->children : std::vector<HWND>{};
    std::size_t at = 0;
    while (at < all.size() && all[at] != item) ++at;
    if (at == all.size()) return {};
    std::size_t first = at;
    while (first > 0 && !(a.find(all[first])->style & WS_GROUP)) --first;
    std::vector<HWND> group{all[first]};
    for (std::size_t i = first + 1; i < all.size() && !(a.find(all[i])->style & WS_GROUP); ++i) group.push_back(all[i]);
    return group;
}

HWND next_in(WindowArea& a, const std::vector<HWND>& ring, HWND from, bool previous, DWORD needs) {
    const std::size_t n = ring.size();
    std::size_t at = 0;
    while (at < n && ring[at] != from) ++at;
    if (at == n) at = previous ? 0 : n - 1;  // not in the ring: start at its edge
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = previous ? (at + n - step % n) % n : (at + step) % n;
        const Window* w = a.find(ring[i]);
        if (w && usable(*w) && (w->style & needs) == needs) return ring[i];
    }
    return 0;
}

HWND get_next_dlg_group_item(HWND dialog, HWND control, BOOL previous) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    if (!c->area.find_or_fail(dialog)) return 0;
    control = item_holding(c->area, items(c->area, dialog), control);
    // A group lies among its item's siblings: the page's, for an item of a page.
    const Window* item = c->area.find(control);
    const auto group = item ? dialog_group(c->area, item->parent, control) : std::vector<HWND>{};
    if (group.empty()) return 0;
    const HWND next = next_in(c->area, group, control, previous != 0, 0);
    return next ? next : control;
}

HWND get_next_dlg_tab_item(HWND dialog, HWND control, BOOL previous) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    if (!c->area.find_or_fail(dialog)) return 0;
    const std::vector<HWND> all = items(c->area, dialog);
    return next_in(c->area, all, item_holding(c->area, all, control), previous != 0, WS_TABSTOP);
}

}  // namespace ce
