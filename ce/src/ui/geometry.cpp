// Window rectangles, moves, z-order changes and point mapping. The layer draws no
// frames: a window's client area is the whole window.
#include <algorithm>

#include "ui/expose.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// The right and bottom edges are outside the rectangle. A window spanning left 0 to right 100
// holds x values 0 through 99.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Screen origin of a window's client area; the desktop's is (0, 0).
bool origin(WindowArea& a, HWND hwnd, POINT* p) {
    // Handle 0 and the desktop both map to the screen origin, so mapping to or from them is a
    // plain screen conversion. An unknown handle fails with the error find_or_fail sets.
    if (hwnd == 0 || hwnd == a.desktop) {
        *p = POINT{0, 0};
        return true;
    }
    Window* w = a.find_or_fail(hwnd);
    if (!w) return false;
    RECT r = a.screen_rect(*w);
    *p = POINT{r.left, r.top};
    return true;
}

// The deepest visible, enabled descendant of w under the screen point.
HWND deepest(WindowArea& a, Window& w, POINT pt) {
    // Children are tried in list order, and the first visible, enabled one under the point is
    // followed down. Hidden or disabled children are passed over. When none matches, w itself is
    // the answer.
    for (HWND h : w.children) {
        Window* ch = a.find(h);
        if (ch->visible() && ch->enabled() && contains(a.screen_rect(*ch), pt)) return deepest(a, *ch, pt);
    }
    return w.hwnd;
}

// SWP_NOMOVE keeps the old position and SWP_NOSIZE keeps the old size, and negative sizes clamp to
// 0. For example, old {10,10,110,60} moved to (20,30) with SWP_NOSIZE becomes {20,30,120,80}.
// WM_SIZE is delivered only on a real size change and before WM_MOVE, which needs a real move.
void set_rect(Ctx& c, Lock& lk, Window& w, int x, int y, int cx, int cy, UINT flags) {
    const HWND hwnd = w.hwnd;
    const RECT old = w.rect;
    RECT r = old;
    if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    w.rect = r;
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Width, height and position are packed as 16-bit words, so a negative left of -5 arrives as
    // 0xFFFB.
    if (width != old.right - old.left || height != old.bottom - old.top)
        deliver(c, lk, hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(width), WORD(height)));
    if (r.left != old.left || r.top != old.top) deliver(c, lk, hwnd, WM_MOVE, 0, MAKELPARAM(WORD(r.left), WORD(r.top)));
}

}  // namespace

BOOL get_window_rect(HWND hwnd, RECT* rect) {
    auto c = current_ctx();
    if (!c || !rect) return FALSE;
    Lock lk(c->core.mu);
    // The desktop has no Window record; its rectangle is the whole screen.
    if (hwnd == c->area.desktop) {
        *rect = c->area.screen();
        return TRUE;
    }
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return FALSE;
    *rect = c->area.screen_rect(*w);
    return TRUE;
}

BOOL get_client_rect(HWND hwnd, RECT* rect) {
    RECT r;
    if (!rect || !get_window_rect(hwnd, &r)) return FALSE;
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL move_window(HWND hwnd, int x, int y, int width, int height, BOOL) {
    auto c = current_ctx();
    if (!c) return FALSE;
    // Built before the lock, as ExposeAround needs. Being declared first, it is destroyed after lk
    // releases the lock, so the repaint runs unlocked.
    ExposeAround expose(hwnd);
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return FALSE;
    set_rect(*c, lk, *w, x, y, width, height, 0);
    return TRUE;
}

BOOL set_window_pos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    auto c = current_ctx();
    if (!c) return FALSE;
    ExposeAround expose(hwnd);
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    Window* w = a.find_or_fail(hwnd);
    if (!w) return FALSE;
    // HWND_TOPMOST and HWND_NOTOPMOST only change the topmost flag of a top-level window and then
    // act as HWND_TOP. Any other handle goes to restack.
    if (!(flags & SWP_NOZORDER)) {
        // A topmost window sent to the bottom loses its topmost state.
        if (insert_after == HWND_BOTTOM && !w->is_child()) w->ex_style &= ~WS_EX_TOPMOST;
        if (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
            if (!w->is_child()) {
                if (insert_after == HWND_TOPMOST)
                    w->ex_style |= WS_EX_TOPMOST;
                else
                    w->ex_style &= ~WS_EX_TOPMOST;
            }
            insert_after = HWND_TOP;
        }
        if (insert_after == HWND_TOP)
            raise(a, hwnd);
        else
            restack(a, *w, insert_after);
    }
    // The position and size change applies after any restacking. With SWP_HIDEWINDOW the call ends
    // after hiding, so nothing is activated.
    set_rect(*c, lk, *w, x, y, cx, cy, flags);
    if (flags & SWP_HIDEWINDOW) {
        show_locked(*c, lk, hwnd, SW_HIDE);
        return TRUE;
    }
    if (flags & SWP_SHOWWINDOW) show_locked(*c, lk, hwnd, SW_SHOWNA);
    // Without SWP_NOACTIVATE a visible top-level window is activated, as on the platform.
    w = a.find(hwnd);
    if (w && !(flags & SWP_NOACTIVATE) && w->visible() && can_activate(a, *w)) activate(*c, lk, hwnd, WA_ACTIVE);
    return TRUE;
}

// Lacking SWP_NOACTIVATE, this also activates the window when it is visible and can be activated.
BOOL bring_window_to_top(HWND hwnd) { return set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL client_to_screen(HWND hwnd, POINT* point) {
    auto c = current_ctx();
    if (!c || !point) return FALSE;
    Lock lk(c->core.mu);
    POINT o;
    if (!origin(c->area, hwnd, &o)) return FALSE;
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL screen_to_client(HWND hwnd, POINT* point) {
    auto c = current_ctx();
    if (!c || !point) return FALSE;
    Lock lk(c->core.mu);
    POINT o;
    if (!origin(c->area, hwnd, &o)) return FALSE;
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int map_window_points(HWND from, HWND to, POINT* points, UINT count) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    POINT f, t;
    if (!origin(c->area, from, &f) || !origin(c->area, to, &t)) return 0;
    // This is the offset from one origin to the other. From a window at screen (10,20) to one at
    // (40,5), dx is -30 and dy is 15.
    const LONG dx = f.x - t.x, dy = f.y - t.y;
    // A null array still gets the offset computed and returned.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // dx goes in the low word and dy in the high word, each cut to 16 bits.
    return int(MAKELONG(WORD(dx), WORD(dy)));
}

HWND window_from_point(POINT point) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    // Top-level rectangles are already in screen coordinates, so they are tested directly. The
    // first visible window in a.top order that holds the point wins.
    for (HWND h : a.top) {
        Window* w = a.find(h);
        // A disabled window (one behind a modal box) is hit as a whole, not its controls.
        if (w->visible() && contains(w->rect, point)) return w->enabled() ? deepest(a, *w, point) : h;
    }
    return 0;
}

HWND child_window_from_point(HWND parent, POINT point) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* p = c->area.find_or_fail(parent);
    if (!p) return 0;
    const RECT& r = p->rect;
    // The point is in the parent's client coordinates. Outside the client area the result is 0,
    // and over no visible child it is the parent itself. Only direct children are searched, and
    // disabled ones can be hit.
    if (!contains(RECT{0, 0, r.right - r.left, r.bottom - r.top}, point)) return 0;
    for (HWND h : p->children) {
        Window* ch = c->area.find(h);
        if (ch->visible() && contains(ch->rect, point)) return h;
    }
    return parent;
}

}  // namespace ce
