// Relations between windows and lookups over them: parent, owner, siblings,
// find_window and the enumerations (top of the z-order first, hidden ones too).
#include <algorithm>

#include "ce/text.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// All top-level windows share a.top. A child's siblings are its parent's children list. If the
// parent cannot be found, the result is nullptr.
std::vector<HWND>* sibling_list(WindowArea& a, Window& w) {
    if (!w.is_child()) return &a.top;
    Window* p = a.find(w.parent);
    return p ? &p->children : nullptr;
}

// Depth-first, each child followed by its own descendants; the starting window itself is not
// added. If P has children A and B, and A has child A1, the result is A, A1, B.
void descendants(WindowArea& a, HWND parent, std::vector<HWND>& out) {
    Window* w = a.find(parent);
    if (!w) return;
    for (HWND h : w->children) {
        out.push_back(h);
        descendants(a, h, out);
    }
}

// Calls proc for each window still alive; FALSE when proc stopped the walk.
BOOL walk(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lparam) {
    // The list is a snapshot taken under the lock, and is_window is checked again for each entry.
    // This way, a window destroyed by an earlier callback is skipped rather than passed to proc.
    for (HWND h : list)
        if (is_window(h) && !proc(h, lparam)) return FALSE;
    return TRUE;
}

}  // namespace

HWND get_parent(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return 0;
    if (w->is_child()) return w->parent;
    // A top-level window without WS_POPUP has no parent here, even when it has an owner.
    return (w->style & WS_POPUP) ? w->owner : 0;
}

HWND set_parent(HWND child, HWND new_parent) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    // Passing the desktop means the window becomes top-level, stored as parent 0.
    if (new_parent == a.desktop) new_parent = 0;
    Window* w = a.find(child);
    if (!w || (new_parent && !a.find(new_parent))) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A window cannot go under itself or one of its descendants.
    if (new_parent == child || a.is_descendant(child, new_parent)) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A window that was top-level reports the desktop as its old parent.
    const HWND old = w->is_child() ? w->parent : a.desktop;
    // The window must leave its old sibling list before parent changes, because sibling_list picks
    // the list from parent.
    if (auto* list = sibling_list(a, *w)) std::erase(*list, child);
    w->parent = new_parent;
    w->owner = 0;
    // Under a new parent the window goes to the front of the children list. A window that becomes
    // top-level is placed by restack at HWND_TOP.
    if (new_parent)
        a.find(new_parent)->children.insert(a.find(new_parent)->children.begin(), child);
    else
        restack(a, *w, HWND_TOP);
    return old;
}

HWND get_window(HWND hwnd, UINT command) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    // The desktop answers only GW_CHILD, with the first top-level window. Every other command on
    // the desktop gives 0.
    if (hwnd == a.desktop) return command == GW_CHILD && !a.top.empty() ? a.top.front() : 0;
    Window* w = a.find_or_fail(hwnd);
    if (!w) return 0;
    if (command == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (command == GW_OWNER) return w->owner;
    std::vector<HWND>* list = sibling_list(a, *w);
    if (!list || list->empty()) return 0;
    // it is end when hwnd is missing from its list. Then NEXT and PREV give 0, while FIRST and
    // LAST still answer.
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (command) {
        case GW_HWNDFIRST:
            return list->front();
        case GW_HWNDLAST:
            return list->back();
        case GW_HWNDNEXT:
            return it != list->end() && it + 1 != list->end() ? *(it + 1) : 0;
        case GW_HWNDPREV:
            return it != list->begin() && it != list->end() ? *(it - 1) : 0;
        default:
            fail(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

HWND get_desktop_window() {
    auto c = current_ctx();
    return c ? c->area.desktop : 0;
}

HWND find_window(const char16_t* class_name, const char16_t* title) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    // Searches top-level windows only, in list order, and returns the first match. A null
    // class_name or title matches anything, and both comparisons ignore case.
    for (HWND h : c->area.top) {
        Window* w = c->area.find(h);
        if (class_name && !equal_no_case(w->cls->name, class_name)) continue;
        if (title && !equal_no_case(w->text, title)) continue;
        return h;
    }
    return 0;
}

BOOL enum_windows(WNDENUMPROC proc, LPARAM lparam) {
    auto c = current_ctx();
    if (!c || !proc) return FALSE;
    std::vector<HWND> list;
    {
        Lock lk(c->core.mu);
        // The list is copied under the lock, so proc runs without the lock and can call back into
        // these functions.
        list = c->area.top;
    }
    return walk(list, proc, lparam);
}

BOOL enum_child_windows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
    auto c = current_ctx();
    if (!c || !proc) return FALSE;
    std::vector<HWND> list;
    {
        Lock lk(c->core.mu);
        // Both the desktop and 0 stand for every top-level window, each followed by its
        // descendants.
        if (parent == c->area.desktop || parent == 0) {
            for (HWND h : c->area.top) {
                list.push_back(h);
                descendants(c->area, h, list);
            }
        } else {
            descendants(c->area, parent, list);
        }
    }
    return walk(list, proc, lparam);
}

}  // namespace ce
