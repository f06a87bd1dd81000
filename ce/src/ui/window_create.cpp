// Creating windows: WM_CREATE with the creation parameter (no WM_NCCREATE), then
// WM_SIZE and WM_MOVE, then shown when WS_VISIBLE was asked for.
#include <algorithm>

#include "ce/gdi.h"
#include "ui/window_area.h"

namespace ce {

HWND create_locked(Ctx& c, Lock& lk, DWORD ex_style, std::shared_ptr<WindowClass> cls, std::u16string_view title,
                   DWORD style, int x, int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance, void* param,
                   std::unique_ptr<WindowState> state) {
    WindowArea& a = c.area;
    const bool child = (style & WS_CHILD) != 0;
    HWND owner = 0;
    // Naming the desktop as parent means the same as no parent: the window is top-level.
    if (parent == a.desktop) parent = 0;
    if (child) {
        if (!a.find(parent)) {
            // WS_CHILD with no parent gives ERROR_TLW_WITH_WSCHILD; an unknown parent handle gives
            // ERROR_INVALID_WINDOW_HANDLE.
            fail(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
            return 0;
        }
    } else if (parent) {
        Window* o = a.top_level_of(a.find(parent));
        if (!o) {
            fail(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = o->hwnd;
        parent = 0;
    }
    const RECT screen = a.screen();
    // CW_USEDEFAULT in x sets both x and y to 0. In cx it sets both sizes: the screen size for a
    // top-level window, 0 for a child. Negative sizes are then clamped to 0.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = child ? 0 : screen.right;
        cy = child ? 0 : screen.bottom;
    }
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);

    auto w = std::make_shared<Window>();
    const HWND hwnd = c.area.new_hwnd();
    w->hwnd = hwnd;
    // c.thread is dereferenced, so callers must pass an emulated thread's context.
    w->thread = c.thread;
    w->tid = c.thread->tid;
    w->pid = c.thread->process->pid;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // WS_VISIBLE is held back so the window starts hidden. show_locked sets it at the end and
    // sends WM_SHOWWINDOW.
    w->style = style & ~WS_VISIBLE;
    w->ex_style = ex_style;
    w->parent = parent;
    w->owner = owner;
    w->text = std::u16string(title);
    w->rect = RECT{x, y, x + cx, y + cy};
    // For a child, the menu argument is its control id; a top-level window gets id 0 and sees the
    // menu only in CREATESTRUCT.
    w->id = child ? LONG_PTR(menu) : 0;
    w->instance = instance;
    w->module = c.thread->module;
    // A state passed in wins over the class's make_state; with neither, the window has no state.
    w->state = state ? std::move(state) : cls->make_state ? cls->make_state() : nullptr;
    a.windows.emplace(hwnd, w);
    if (child)
        a.find(parent)->children.push_back(hwnd);  // new children go to the bottom
    else
        restack(a, *w, HWND_TOP);

    // A local copy keeps cs.lpszName valid even if WM_CREATE changes the text or destroys the
    // window.
    const std::u16string name = w->text;
    CREATESTRUCT cs{param, instance,    menu,         child ? parent : owner, cy,      cx, y,
                    x,     LONG(style), name.c_str(), cls->name.c_str(),      ex_style};
    LRESULT r = invoke(c, lk, hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!a.find(hwnd)) return 0;  // its WM_CREATE destroyed it
    // A result of -1 from WM_CREATE destroys the window silently and reports failure.
    if (r == -1) {
        destroy_locked(c, lk, hwnd, false);
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Coordinates are packed as WORDs, so a negative x of -10 arrives as 0xFFF6.
    invoke(c, lk, hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(cx), WORD(cy)));
    invoke(c, lk, hwnd, WM_MOVE, 0, MAKELPARAM(WORD(x), WORD(y)));
    if ((style & WS_VISIBLE) && a.find(hwnd)) show_locked(c, lk, hwnd, SW_SHOW);
    // WM_SIZE, WM_MOVE or the show may have destroyed the window, so 0 is returned then.
    return a.find(hwnd) ? hwnd : 0;
}

HWND create_window_ex(DWORD ex_style, std::u16string_view class_name, std::u16string_view title, DWORD style, int x,
                      int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    auto cls = c->area.find_class(c->thread->process, class_name);
    if (!cls) {
        fail(ERROR_CANNOT_FIND_WND_CLASS);
        return 0;
    }
    const HWND h = create_locked(*c, lk, ex_style, std::move(cls), title, style, x, y, width, height, parent, menu,
                                 instance, param, nullptr);
    // The lock is released first because is_window_visible takes the device lock itself.
    lk.unlock();
    // A window made visible paints itself: it may show over others at once.
    if (h && is_window_visible(h)) invalidate_rect(h, nullptr, TRUE);
    return h;
}

}  // namespace ce
