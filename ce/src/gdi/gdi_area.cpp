// The drawing area's state: stock objects, object and DC tables, the screen, and
// what a window shows of itself.
#include "gdi/gdi_area.h"

#include <algorithm>

#include "ui/window_area.h"

namespace ce::gdi {
namespace {

gfx::Rect rect_of(const RECT& r) { return gfx::Rect{r.left, r.top, r.right, r.bottom}; }

// Subtracts the visible windows among `siblings` that lie above `h` (listed first).
void subtract_above(WindowArea& a, const std::vector<HWND>& siblings, HWND h, gfx::Region& region) {
    // Siblings are listed topmost first, and the walk stops at `h`, so only visible windows above
    // it are subtracted. If `h` is not in the list, every visible sibling is subtracted.
    for (HWND s : siblings) {
        if (s == h) return;
        const Window* w = a.find(s);
        if (w && w->visible()) region = region.subtract(gfx::Region(rect_of(a.screen_rect(*w))));
    }
}

}  // namespace

// Takes the device core lock, so the caller must not hold it. Without with_visible, only the
// existence flag and the screen rectangle are filled in.
WindowView window_view(Device& device, HWND hwnd, bool with_visible) {
    WindowArea& a = device.area<WindowArea>();
    std::lock_guard lk(device.core().mu);
    WindowView v;
    const Window* w = a.find(hwnd);
    if (!w) return v;
    v.exists = true;
    v.rect = rect_of(a.screen_rect(*w));
    if (!with_visible) return v;
    // If the window or any ancestor is hidden, the view is returned with visible left at its
    // default.
    for (const Window* p = w; p; p = p->is_child() ? a.find(p->parent) : nullptr)
        if (!p->visible()) return v;
    // The window less its visible children, inside its ancestors, less whatever
    // lies above it or above any ancestor.
    gfx::Region visible(v.rect);
    for (HWND c : w->children) {
        const Window* cw = a.find(c);
        if (cw && cw->visible()) visible = visible.subtract(gfx::Region(rect_of(a.screen_rect(*cw))));
    }
    // Walking from the window up to its top-level ancestor, each level clips to that window's
    // rectangle. Each level also subtracts what lies above it: parent->children for a child, a.top
    // for a top-level window.
    for (const Window* p = w; p; p = p->is_child() ? a.find(p->parent) : nullptr) {
        visible = visible.intersect(rect_of(a.screen_rect(*p)));
        if (p->is_child()) {
            if (const Window* parent = a.find(p->parent)) subtract_above(a, parent->children, p->hwnd, visible);
        } else {
            subtract_above(a, a.top, p->hwnd, visible);
        }
    }
    v.visible = std::move(visible);
    return v;
}

GdiArea::GdiArea(Device& d) : device(d) {
    std::vector<std::uint32_t> handles;
    {
        std::lock_guard lk(d.core().mu);
        // Nine handles are taken, one for each table entry, and assigned in table order.
        for (int i = 0; i < 9; ++i) handles.push_back(d.core().new_handle_value());
    }
    auto brush = [](COLORREF c) {
        Object o;
        o.kind = Kind::brush;
        o.color = c;
        o.brush = gfx::Brush::solid(gfx::from_colorref(c));
        return o;
    };
    auto pen = [](COLORREF c, bool none) {
        Object o;
        o.kind = Kind::pen;
        o.color = c;
        o.pen_style = none ? PS_NULL : PS_SOLID;
        o.pen = gfx::Pen{none ? gfx::Pen::Style::null : gfx::Pen::Style::solid, gfx::from_colorref(c), 1};
        return o;
    };
    Object null_brush;
    null_brush.kind = Kind::brush;
    null_brush.brush = gfx::Brush::none();
    Object font;
    font.kind = Kind::font;
    font.logfont.lfWeight = FW_NORMAL;
    font.font = fonts.get(gfx::FontKey{});
    Object mono;
    mono.kind = Kind::bitmap;
    mono.bitmap = std::make_shared<Bitmap>();
    // Four bytes hold the single padded row of a 1x1 mono bitmap.
    mono.bitmap->storage.assign(4, 0);
    mono.bitmap->surface = gfx::Surface(mono.bitmap->storage.data(), 1, 1, gfx::Format::mono1);

    const std::pair<int, Object> table[] = {
        {WHITE_BRUSH, brush(0xFFFFFF)},    {LTGRAY_BRUSH, brush(0xC0C0C0)}, {GRAY_BRUSH, brush(0x808080)},
        {DKGRAY_BRUSH, brush(0x404040)},   {BLACK_BRUSH, brush(0)},         {NULL_BRUSH, null_brush},
        {WHITE_PEN, pen(0xFFFFFF, false)}, {BLACK_PEN, pen(0, false)},      {NULL_PEN, pen(0, true)},
    };
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // The stock index maps to the handle. The stock flag keeps delete_object and
        // on_process_end from removing the object.
        stock[std::size_t(table[i].first)] = handles[i];
        objects[handles[i]] = table[i].second;
        objects[handles[i]].stock = true;
    }
    {
        // The system font and the stock bitmap are given their handles after the nine table
        // objects.
        std::lock_guard lk(d.core().mu);
        stock[SYSTEM_FONT] = d.core().new_handle_value();
        stock_bitmap = d.core().new_handle_value();
    }
    font.stock = mono.stock = true;
    objects[stock[SYSTEM_FONT]] = font;
    objects[stock_bitmap] = mono;
}

void GdiArea::on_process_end(Process& p) {
    std::vector<HWND> gone;
    {
        std::lock_guard lk(mu);
        // DCs, non-stock objects and image lists owned by the ending pid are all dropped under the
        // area lock.
        std::erase_if(dcs, [&](const auto& e) { return e.second.pid == p.pid; });
        std::erase_if(objects, [&](const auto& e) { return !e.second.stock && e.second.pid == p.pid; });
        std::erase_if(image_lists, [&](const auto& e) { return e.second.pid == p.pid; });
        // Every window with a pending update is collected first. window_view takes the device
        // lock, so the existence check below runs with the area lock released.
        for (const auto& [h, u] : updates) gone.push_back(h);
    }
    // Windows destroyed before they were painted (the process's own are all gone by now)
    // leave their update behind; handles are never reused, so it can go.
    std::erase_if(gone, [&](HWND h) { return window_view(device, h, false).exists; });
    std::lock_guard lk(mu);
    for (HWND h : gone) updates.erase(h);
}

Object* GdiArea::find(HGDIOBJ h, Kind kind) {
    auto it = objects.find(h);
    return it != objects.end() && it->second.kind == kind ? &it->second : nullptr;
}

Dc* GdiArea::find_dc(HDC h) {
    auto it = dcs.find(h);
    return it == dcs.end() ? nullptr : &it->second;
}

gfx::Surface& GdiArea::screen(int width, int height) {
    if (screen_.width() != width || screen_.height() != height) {
        // The buffer is reallocated only when the size changes, and it is refilled white, so the
        // earlier contents are lost. max(…, 1) keeps the buffer non-empty for a zero size.
        screen_pixels_.assign(std::size_t(std::max(width, 1)) * std::size_t(std::max(height, 1)), 0x00FFFFFF);
        screen_ = gfx::Surface(screen_pixels_.data(), width, height, gfx::Format::argb32);
    }
    return screen_;
}

bool GdiArea::in_use(HGDIOBJ h) const {
    // Saved states count as holding an object, so an object kept only by a saved state cannot be
    // deleted. The clip is not checked, since it holds a copy.
    auto holds = [h](const DcState& s) { return s.bitmap == h || s.pen == h || s.brush == h || s.font == h; };
    for (const auto& [_, dc] : dcs) {
        if (holds(dc.st)) return true;
        for (const DcState& s : dc.saved)
            if (holds(s)) return true;
    }
    return false;
}

const Object& GdiArea::selected(const Dc& dc, Kind kind) {
    HGDIOBJ h = 0, fallback = 0;
    switch (kind) {
        case Kind::pen:
            h = dc.st.pen, fallback = stock[BLACK_PEN];
            break;
        case Kind::brush:
            h = dc.st.brush, fallback = stock[WHITE_BRUSH];
            break;
        case Kind::font:
            h = dc.st.font, fallback = stock[SYSTEM_FONT];
            break;
        case Kind::bitmap:
            h = dc.st.bitmap, fallback = stock_bitmap;
            break;
        case Kind::region:
            break;
    }
    // A handle that no longer names an object of this kind gives the stock default for the kind.
    if (Object* o = find(h, kind)) return *o;
    return objects.at(fallback);
}

GdiArea* current_area() {
    // The area comes from the calling thread's device, or else from Device::current(), and is null
    // when neither is available.
    if (Thread* t = this_thread_or_null()) return &t->core->device.area<GdiArea>();
    Device* d = Device::current();
    return d ? &d->area<GdiArea>() : nullptr;
}

DWORD caller_pid() {
    Thread* t = this_thread_or_null();
    // Without a thread or process the pid is 0.
    return t && t->process ? t->process->pid : 0;
}

std::uint32_t new_handle(GdiArea& a) {
    std::lock_guard lk(a.device.core().mu);
    return a.device.core().new_handle_value();
}

HGDIOBJ add_object(GdiArea& a, Object object) {
    // The handle is taken under the device lock before the area lock is taken, so the two are
    // never held together.
    const HGDIOBJ h = new_handle(a);
    object.pid = caller_pid();
    std::lock_guard lk(a.mu);
    a.objects[h] = std::move(object);
    return h;
}

int region_type(const gfx::Region& r) {
    // An empty region is NULLREGION, a single rectangle is SIMPLEREGION, and more rectangles are
    // COMPLEXREGION.
    if (r.empty()) return NULLREGION;
    return r.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace ce::gdi
