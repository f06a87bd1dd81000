// One drawing call's view of its DC(s): the surface drawn on, where DC coordinates
// land on it, the clip in surface coordinates and the engine's drawing context,
// all resolved with GdiArea::mu held for the rest of the call.
#pragma once

#include <optional>

#include "gdi/gdi_area.h"

namespace ce::gdi {

struct Target {
    gfx::Surface* surface = nullptr;
    gfx::Point origin;                // DC (0, 0) on the surface
    std::optional<gfx::Region> clip;  // surface coordinates; none: the whole surface

    gfx::Rect to_surface(const gfx::Rect& r) const { return gfx::bounded(r).offset(origin.x, origin.y); }
    gfx::Point to_surface(int x, int y) const { return {gfx::bounded(x) + origin.x, gfx::bounded(y) + origin.y}; }
    bool visible(int sx, int sy) const {
        return surface->bounds().contains(sx, sy) && (!clip || clip->contains(sx, sy));
    }
};

class Session {
public:
    // Resolves `dc` (and `src` when given: a blit's source). Fails with
    // ERROR_INVALID_HANDLE for an unknown DC or a window that is gone.
    explicit Session(HDC dc, HDC src = 0);
    explicit operator bool() const { return dc != nullptr && (!want_src_ || src != nullptr); }

    GdiArea* area = nullptr;
    std::unique_lock<std::mutex> lk;
    Dc* dc = nullptr;
    Target t;
    gfx::DrawContext ctx;  // ctx.clip points at t.clip
    Dc* src = nullptr;
    Target s;  // the source's surface and origin (its clip is not used)

private:
    bool want_src_ = false;
};

// The drawing context for a DC's state (colours, modes, pen, brush).
void fill_context(GdiArea& a, const Dc& dc, gfx::DrawContext& ctx);

}  // namespace ce::gdi
