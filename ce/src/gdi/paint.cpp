// Update regions and WM_PAINT: invalidating adds to a window's update region and
// queues one WM_PAINT for it; begin_paint hands out a DC clipped to the region and
// validates it.
#include "ce/kernel.h"
#include "gdi/dc_entry.h"
#include "gdi/gdi_area.h"
#include "ui/window_area.h"

namespace ce {
using gdi::GdiArea;

namespace {

// Queues WM_PAINT for the window unless one is already waiting in its queue.
void request_paint(Device& d, HWND hwnd) {
    WindowArea& wa = d.area<WindowArea>();
    Lock lk(d.core().mu);
    Window* w = wa.find(hwnd);
    if (!w || !w->thread) return;
    // Checks only the posted queue, so at most one WM_PAINT waits per window.
    for (const MSG& m : wa.queue_of(*w).posted)
        if (m.message == WM_PAINT && m.hwnd == hwnd) return;
    Ctx c{wa, d.core(), this_thread_or_null()};
    post_locked(c, hwnd, WM_PAINT, 0, 0);
}

// Every window of the device, for invalidating the whole screen.
std::vector<HWND> all_windows(Device& d) {
    WindowArea& wa = d.area<WindowArea>();
    std::lock_guard lk(d.core().mu);
    std::vector<HWND> out;
    for (const auto& [h, w] : wa.windows)
        if (h != wa.desktop) out.push_back(h);
    return out;
}

// Adds (or, with `add` false, removes) rect of the window's client area.
BOOL change_update(GdiArea* a, HWND hwnd, const RECT* rect, bool add, bool erase) {
    if (!a) return FALSE;
    // A null window with add invalidates every window's whole client area; a null window with
    // validate goes on and fails at the lookup below.
    if (!hwnd && add) {
        for (HWND h : all_windows(a->device)) change_update(a, h, nullptr, true, erase);
        return TRUE;
    }
    // Geometry is read before mu is taken, per the lock order; the visible region is not needed.
    const gdi::WindowView v = gdi::window_view(a->device, hwnd, false);
    if (!v.exists) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The client area is taken as the window rectangle's size at the origin.
    const gfx::Rect client{0, 0, v.rect.width(), v.rect.height()};
    // The rect is clipped to the client area: {-10,-10,50,50} on a 100x80 window gives
    // {0,0,50,50}.
    const gfx::Region part(rect ? gfx::intersect(gdi::to_rect(*rect), client) : client);
    bool pending = false;
    {
        std::lock_guard lk(a->mu);
        gdi::Update& u = a->updates[hwnd];
        u.region = add ? u.region.unite(part) : u.region.subtract(part);
        // The erase flag stays set until the region empties.
        u.erase = (u.erase || erase) && !u.region.empty();
        pending = !u.region.empty();
        // Empty entries are removed, so any entry in updates means a paint is pending.
        if (!pending) a->updates.erase(hwnd);
    }
    // Requested after mu is released, since request_paint takes the device lock.
    if (add && pending) request_paint(a->device, hwnd);
    return TRUE;
}

}  // namespace

BOOL invalidate_rect(HWND hwnd, const RECT* rect, BOOL erase) {
    return change_update(gdi::current_area(), hwnd, rect, true, erase);
}

BOOL validate_rect(HWND hwnd, const RECT* rect) { return change_update(gdi::current_area(), hwnd, rect, false, false); }

BOOL get_update_rect(HWND hwnd, RECT* rect, BOOL) {
    GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    auto it = a->updates.find(hwnd);
    const gfx::Rect b = it == a->updates.end() ? gfx::Rect{} : it->second.region.bounds();
    if (rect) *rect = gdi::to_RECT(b);
    return b.empty() ? FALSE : TRUE;
}

HDC begin_paint(HWND hwnd, PAINTSTRUCT* ps) {
    GdiArea* a = gdi::current_area();
    if (!a || !ps) return 0;
    if (!gdi::window_view(a->device, hwnd, false).exists) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    gdi::Update u;
    {
        std::lock_guard lk(a->mu);
        if (auto it = a->updates.find(hwnd); it != a->updates.end()) {
            // Taking the region out validates all of it at once.
            u = std::move(it->second);
            a->updates.erase(it);
        }
    }
    // An empty region gives an empty rcPaint.
    const gfx::Rect bounds = u.region.empty() ? gfx::Rect{} : u.region.bounds();
    *ps = PAINTSTRUCT{};
    ps->hdc = gdi::make_dc(*a, gdi::DcKind::window, hwnd, std::move(u.region));
    ps->rcPaint = gdi::to_RECT(bounds);
    // fErase is true when WM_ERASEBKGND returns 0, meaning the background was not erased.
    if (u.erase) ps->fErase = send_message(hwnd, WM_ERASEBKGND, ps->hdc, 0) == 0;
    return ps->hdc;
}

BOOL end_paint(HWND, const PAINTSTRUCT* ps) { return ps && delete_dc(ps->hdc); }

namespace gdi {

void expose(Device& device, const RECT& area) {
    const gfx::Rect part = to_rect(area);
    std::vector<std::pair<HWND, RECT>> hit;
    for (HWND h : all_windows(device)) {
        const WindowView v = window_view(device, h);
        // The exposed part is clipped to the visible bounds, then moved into client coordinates by
        // the window's top-left.
        const gfx::Rect r = gfx::intersect(v.visible.bounds(), part);
        if (v.exists && !v.visible.empty() && !r.empty())
            hit.emplace_back(h, to_RECT(r.offset(-v.rect.left, -v.rect.top)));
    }
    GdiArea& a = device.area<GdiArea>();
    // Exposed parts are added with erase set.
    for (const auto& [h, r] : hit) change_update(&a, h, &r, true, true);
}

}  // namespace gdi

BOOL update_window(HWND hwnd) {
    GdiArea* a = gdi::current_area();
    if (!a || !is_window(hwnd)) return FALSE;
    bool pending = false;
    {
        std::lock_guard lk(a->mu);
        // A pending entry is enough; WM_PAINT is then sent at once rather than queued.
        pending = a->updates.count(hwnd) != 0;
    }
    if (pending) send_message(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

}  // namespace ce
