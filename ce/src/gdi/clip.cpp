// Rectangle regions and the DC's clip region.
#include "ce/kernel.h"
#include "gdi/gdi_area.h"
#include "gdi/session.h"

namespace ce {
using gdi::GdiArea;

namespace {

// Changes the DC's clip with f(current clip or nullopt); returns the new type.
template <class F>
int change_clip(HDC h, F&& f) {
    // The area lock is held while f runs, so f must not take it again. This is why select_clip_rgn
    // copies its region before calling.
    GdiArea* a = gdi::current_area();
    if (!a) return RGN_ERROR;
    std::lock_guard lk(a->mu);
    gdi::Dc* dc = a->find_dc(h);
    if (!dc) {
        set_last_error(ERROR_INVALID_HANDLE);
        return RGN_ERROR;
    }
    // nullopt stands for "no clip", and the value f returns replaces the clip outright.
    dc->st.clip = f(dc->st.clip);
    // Having no clip is reported as SIMPLEREGION.
    return dc->st.clip ? gdi::region_type(*dc->st.clip) : SIMPLEREGION;
}

// The DC's drawable extent in DC coordinates, for clips that start from "no clip".
gfx::Region whole() { return gfx::Region(gfx::Rect{-gfx::kFar, -gfx::kFar, gfx::kFar, gfx::kFar}); }

// Reversed corners are put in order, for example (10, 20, 0, 5) becomes {0, 5, 10, 20}, and the
// result is passed through bounded().
gfx::Rect normalized(int l, int t, int r, int b) {
    return gfx::bounded(gfx::Rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
}

}  // namespace

HRGN create_rect_rgn(int left, int top, int right, int bottom) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    gdi::Object o;
    o.kind = gdi::Kind::region;
    o.region = gfx::Region(normalized(left, top, right, bottom));
    return gdi::add_object(*a, std::move(o));
}

int select_clip_rgn(HDC dc, HRGN region) {
    GdiArea* a = gdi::current_area();
    if (!a) return RGN_ERROR;
    std::optional<gfx::Region> r;
    // A null region removes the clip. Otherwise the region is copied under the lock, and the lock
    // is released before change_clip takes it again.
    if (region) {
        std::lock_guard lk(a->mu);
        const gdi::Object* o = a->find(region, gdi::Kind::region);
        if (!o) {
            set_last_error(ERROR_INVALID_HANDLE);
            return RGN_ERROR;
        }
        r = o->region;
    }
    return change_clip(dc, [&](const std::optional<gfx::Region>&) { return r; });
}

int intersect_clip_rect(HDC dc, int left, int top, int right, int bottom) {
    const gfx::Region cut(normalized(left, top, right, bottom));
    // With no clip yet, intersecting just gives the rectangle itself.
    return change_clip(dc, [&](const std::optional<gfx::Region>& c) { return c ? c->intersect(cut) : cut; });
}

int exclude_clip_rect(HDC dc, int left, int top, int right, int bottom) {
    const gfx::Region cut(normalized(left, top, right, bottom));
    // With no clip, exclusion starts from whole(), the whole drawable extent.
    return change_clip(dc, [&](const std::optional<gfx::Region>& c) { return (c ? *c : whole()).subtract(cut); });
}

int get_clip_box(HDC dc, RECT* rect) {
    gdi::Session s(dc);
    if (!s || !rect) return RGN_ERROR;
    // The box is the surface bounds intersected with the clip, shifted back into DC coordinates by
    // the origin.
    gfx::Region r(s.t.surface->bounds());
    if (s.t.clip) r = r.intersect(*s.t.clip);
    *rect = gdi::to_RECT(r.bounds().offset(-s.t.origin.x, -s.t.origin.y));
    // An empty result gives an all-zero RECT together with NULLREGION.
    if (r.empty()) *rect = RECT{};
    return gdi::region_type(r);
}

}  // namespace ce
