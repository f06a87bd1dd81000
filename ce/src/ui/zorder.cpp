// Z-order: top-level windows in one list (the topmost band above the others),
// children in their parent's list; owned windows stay above their owner.
#include <algorithm>

#include "ui/window_area.h"

namespace ce {
namespace {

bool topmost(const WindowArea& a, HWND h) {
    const Window* w = a.find(h);
    return w && (w->ex_style & WS_EX_TOPMOST);
}

std::vector<HWND>& siblings(WindowArea& a, Window& w) {
    if (w.is_child())
        if (Window* p = a.find(w.parent)) return p->children;
    return a.top;
}

}  // namespace

void restack(WindowArea& a, Window& w, HWND after) {
    std::vector<HWND>& list = siblings(a, w);
    std::erase(list, w.hwnd);
    auto pos = list.end();
    if (after != HWND_TOP && after != HWND_BOTTOM) {
        auto it = std::find(list.begin(), list.end(), after);
        if (it != list.end())
            pos = it + 1;
        else
            after = HWND_TOP;
    }
    if (!w.is_child() && (after == HWND_TOP || after == HWND_BOTTOM)) {
        // The band's first (top) or last (bottom) place.
        const bool mine = w.ex_style & WS_EX_TOPMOST;
        auto band_end = std::find_if(list.begin(), list.end(), [&](HWND h) { return !topmost(a, h); });
        if (after == HWND_TOP)
            pos = mine ? list.begin() : band_end;
        else
            pos = mine ? band_end : list.end();
    } else if (after == HWND_TOP) {
        pos = list.begin();
    } else if (after == HWND_BOTTOM) {
        pos = list.end();
    }
    list.insert(pos, w.hwnd);
}

void lower(WindowArea& a, HWND hwnd) {
    Window* w = a.find(hwnd);
    if (!w) return;
    restack(a, *w, HWND_BOTTOM);
    if (w->is_child()) return;
    // Its owned windows follow it down, keeping their order above it.
    std::vector<HWND> owned;
    for (HWND h : a.top)
        if (a.find(h)->owner == hwnd && !topmost(a, h)) owned.push_back(h);
    for (HWND h : owned) {
        std::erase(a.top, h);
        a.top.insert(std::find(a.top.begin(), a.top.end(), hwnd), h);
    }
}

void raise(WindowArea& a, HWND hwnd) {
    Window* w = a.find(hwnd);
    if (!w) return;
    restack(a, *w, HWND_TOP);
    if (w->is_child()) return;
    std::vector<HWND> owned;
    for (HWND h : a.top)
        if (a.find(h)->owner == hwnd) owned.push_back(h);
    // Bottom-most first, so that they keep their order above the owner.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) raise(a, *it);
}

}  // namespace ce
