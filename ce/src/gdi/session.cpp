// Resolving DCs to surfaces: memory DCs draw on their bitmap, the screen DC on the
// screen, window DCs on the screen at the window's place, inside its visible part.
#include "gdi/session.h"

#include "ce/kernel.h"

namespace ce::gdi {
namespace {

// What prepare learns before the session's lasting lock is taken: the DC's kind, its window and,
// for window DCs, the window's view.
struct Pre {
    DcKind kind = DcKind::memory;
    HWND hwnd = 0;
    WindowView view;
};

// Reads the kind and window under a brief lock and calls window_view after releasing it. Fails for
// an unknown DC or for a window whose view does not exist.
bool prepare(GdiArea& a, HDC h, bool visible, Pre& out) {
    {
        std::lock_guard lk(a.mu);
        const Dc* dc = a.find_dc(h);
        if (!dc) return false;
        out.kind = dc->kind;
        out.hwnd = dc->hwnd;
    }
    if (out.kind != DcKind::window) return true;
    out.view = window_view(a.device, out.hwnd, visible);
    return out.view.exists;
}

// An empty optional means unclipped, so meeting it with a region yields that region unchanged.
std::optional<gfx::Region> meet(std::optional<gfx::Region> a, const std::optional<gfx::Region>& b) {
    if (!b) return a;
    if (!a) return b;
    return a->intersect(*b);
}

void resolve(GdiArea& a, Dc& dc, const Pre& pre, gfx::Surface& screen, Target& t) {
    if (dc.kind == DcKind::memory) {
        t.surface = &a.selected(dc, Kind::bitmap).bitmap->surface;
        t.origin = {};
    } else {
        t.surface = &screen;
        t.origin = dc.kind == DcKind::window ? gfx::Point{pre.view.rect.left, pre.view.rect.top} : gfx::Point{};
    }
    auto moved = [&](const std::optional<gfx::Region>& r) -> std::optional<gfx::Region> {
        if (!r) return std::nullopt;
        return r->offset(t.origin.x, t.origin.y);
    };
    // The clip and paint region move from DC to surface coordinates: at origin (100, 50), a clip
    // of (0, 0, 10, 10) becomes (100, 50, 110, 60). The window's visible part is met without
    // moving.
    t.clip = meet(moved(dc.st.clip), moved(dc.paint));
    if (dc.kind == DcKind::window) t.clip = meet(std::move(t.clip), pre.view.visible);
}

}  // namespace

void fill_context(GdiArea& a, const Dc& dc, gfx::DrawContext& ctx) {
    ctx.text_color = gfx::from_colorref(dc.st.text);
    ctx.bk_color = gfx::from_colorref(dc.st.bk);
    ctx.opaque_background = dc.st.bk_mode == OPAQUE;
    ctx.brush = a.selected(dc, Kind::brush).brush;
    ctx.pen = a.selected(dc, Kind::pen).pen;
    ctx.rop2 = dc.st.rop2;
}

Session::Session(HDC h, HDC src_h) : area(current_area()), want_src_(src_h != 0) {
    if (!area) return;
    Pre pre, spre;
    if (!prepare(*area, h, true, pre) || (src_h && !prepare(*area, src_h, false, spre))) {
        set_last_error(ERROR_INVALID_HANDLE);
        return;
    }
    const ScreenInfo si = screen_info(area->device);
    // The session holds the lock from here on. The handles are looked up again because they were
    // checked only under prepare's brief lock.
    lk = std::unique_lock(area->mu);
    gfx::Surface& screen = area->screen(si.width, si.height);
    Dc* d = area->find_dc(h);
    Dc* sd = src_h ? area->find_dc(src_h) : nullptr;
    if (!d || (src_h && !sd)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return;
    }
    resolve(*area, *d, pre, screen, t);
    fill_context(*area, *d, ctx);
    ctx.clip = t.clip ? &*t.clip : nullptr;
    if (sd) {
        resolve(*area, *sd, spre, screen, s);
        ctx.source_bk_color = gfx::from_colorref(sd->st.bk);
    }
    dc = d;
    src = sd;
}

}  // namespace ce::gdi
