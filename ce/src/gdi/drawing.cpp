// Raster operations, fills, lines and shapes through DCs, and the DC's colours
// and modes.
#include <vector>

#include "ce/kernel.h"
#include "gdi/gdi_area.h"
#include "gdi/session.h"
#include "gfx/blit.h"
#include "gfx/shapes.h"

namespace ce {
using gdi::GdiArea;
using gdi::Kind;
using gdi::Session;

namespace {

// A brush given as COLOR_* + 1 paints that system colour.
bool system_color(HBRUSH value, COLORREF& out) {
    // Handle values from 1 to COLOR_STATICTEXT + 1 name the system colour at value - 1. fill_rect
    // tries this only after a real brush lookup fails.
    if (value < 1 || value > HBRUSH(COLOR_STATICTEXT + 1)) return false;
    out = get_sys_color(int(value) - 1);
    return true;
}

}  // namespace

BOOL bit_blt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    // The source DC is opened only when the raster operation reads it; otherwise `src` is never
    // looked up.
    const bool uses_src = gfx::rop_uses_source(gfx::rop_code(rop));
    Session s(dst, uses_src ? src : 0);
    if (!s) return FALSE;
    // The destination rectangle is mapped with the destination DC's transform, and the source
    // point with the source DC's.
    const gfx::Rect r = s.t.to_surface(gfx::Rect{x, y, x + width, y + height});
    const gfx::Point so = uses_src ? s.s.to_surface(sx, sy) : gfx::Point{};
    return gfx::bit_blt(*s.t.surface, r, uses_src ? s.s.surface : nullptr, so, rop, s.ctx) ? TRUE : FALSE;
}

BOOL stretch_blt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    const bool uses_src = gfx::rop_uses_source(gfx::rop_code(rop));
    Session s(dst, uses_src ? src : 0);
    if (!s) return FALSE;
    const gfx::Point d = s.t.to_surface(x, y);
    const gfx::Point so = uses_src ? s.s.to_surface(sx, sy) : gfx::Point{};
    // Only the corners are mapped; the sizes pass through unchanged.
    return gfx::stretch_blt(*s.t.surface, d.x, d.y, width, height, uses_src ? s.s.surface : nullptr, so.x, so.y, sw, sh,
                            rop, s.ctx)
               ? TRUE
               : FALSE;
}

BOOL pat_blt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // Operations that read a source are refused, since there is none here.
    if (gfx::rop_uses_source(gfx::rop_code(rop))) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Session s(dc);
    if (!s) return FALSE;
    // Negative sizes cover the same pixels from the other corner.
    gfx::Rect r{x, y, x + width, y + height};
    // For example, x 10 with width -3 gives left 8 and right 11. That covers pixels 8, 9 and 10,
    // the same three pixels as width 3 counted from the other side.
    if (width < 0) r.left = x + width + 1, r.right = x + 1;
    if (height < 0) r.top = y + height + 1, r.bottom = y + 1;
    return gfx::pat_blt(*s.t.surface, s.t.to_surface(r), rop, s.ctx) ? TRUE : FALSE;
}

int fill_rect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    Session s(dc);
    if (!s) return 0;
    gfx::Brush b;
    COLORREF sys = 0;
    // A real brush handle takes precedence over the system-colour form.
    if (const gdi::Object* o = s.area->find(brush, Kind::brush)) {
        b = o->brush;
    } else if (system_color(brush, sys)) {
        b = gfx::Brush::solid(gfx::from_colorref(sys));
    } else {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The result is 1 whether or not anything lands inside the clip.
    gfx::fill_rect(*s.t.surface, s.t.to_surface(gdi::to_rect(*rect)), b, s.ctx);
    return 1;
}

BOOL rectangle(HDC dc, int left, int top, int right, int bottom) {
    Session s(dc);
    if (!s) return FALSE;
    gfx::rectangle(*s.t.surface, s.t.to_surface(gfx::Rect{left, top, right, bottom}), s.ctx);
    return TRUE;
}

BOOL ellipse(HDC dc, int left, int top, int right, int bottom) {
    Session s(dc);
    if (!s) return FALSE;
    gfx::ellipse(*s.t.surface, s.t.to_surface(gfx::Rect{left, top, right, bottom}), s.ctx);
    return TRUE;
}

BOOL polyline(HDC dc, const POINT* points, int count) {
    // Fewer than two points are refused before the DC is opened.
    if (!points || count < 2) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Session s(dc);
    if (!s) return FALSE;
    std::vector<gfx::Point> pts;
    pts.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) pts.push_back(s.t.to_surface(points[i].x, points[i].y));
    gfx::polyline(*s.t.surface, pts, s.ctx);
    return TRUE;
}

// Nothing is drawn. The position is kept in DC coordinates as part of the state, so save_dc and
// restore_dc carry it.
BOOL move_to_ex(HDC h, int x, int y, POINT* previous) {
    GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    gdi::Dc* dc = a->find_dc(h);
    if (!dc) return FALSE;
    if (previous) *previous = POINT{dc->st.pos.x, dc->st.pos.y};
    dc->st.pos = {x, y};
    return TRUE;
}

BOOL line_to(HDC dc, int x, int y) {
    Session s(dc);
    if (!s) return FALSE;
    // The stored position is mapped when drawing, so it follows the current origin. Afterwards the
    // end point, in DC coordinates, becomes the new position.
    const gfx::Point from = s.t.to_surface(s.dc->st.pos.x, s.dc->st.pos.y);
    gfx::line(*s.t.surface, from, s.t.to_surface(x, y), s.ctx);
    s.dc->st.pos = {x, y};
    return TRUE;
}

namespace {

// Reads and changes one field of a DC's state; `bad` when the DC is unknown.
template <class T, class F>
T exchange_state(HDC h, T bad, F&& field) {
    // `field` runs under the area lock, and its result is returned.
    GdiArea* a = gdi::current_area();
    if (!a) return bad;
    std::lock_guard lk(a->mu);
    gdi::Dc* dc = a->find_dc(h);
    if (!dc) {
        set_last_error(ERROR_INVALID_HANDLE);
        return bad;
    }
    return field(dc->st);
}

}  // namespace

COLORREF set_text_color(HDC dc, COLORREF c) {
    // The colour is stored with its top byte cleared, and the previous colour is returned.
    return exchange_state(dc, CLR_INVALID, [&](gdi::DcState& s) { return std::exchange(s.text, c & 0xFFFFFF); });
}
COLORREF get_text_color(HDC dc) {
    return exchange_state(dc, CLR_INVALID, [](gdi::DcState& s) { return s.text; });
}
COLORREF set_bk_color(HDC dc, COLORREF c) {
    return exchange_state(dc, CLR_INVALID, [&](gdi::DcState& s) { return std::exchange(s.bk, c & 0xFFFFFF); });
}
COLORREF get_bk_color(HDC dc) {
    return exchange_state(dc, CLR_INVALID, [](gdi::DcState& s) { return s.bk; });
}
int set_bk_mode(HDC dc, int mode) {
    // Only TRANSPARENT and OPAQUE are accepted.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return exchange_state(dc, 0, [&](gdi::DcState& s) { return std::exchange(s.bk_mode, mode); });
}
int get_bk_mode(HDC dc) {
    return exchange_state(dc, 0, [](gdi::DcState& s) { return s.bk_mode; });
}
int set_rop2(HDC dc, int mode) {
    // Only the 16 binary raster operation codes, 1 to 16, are accepted.
    if (mode < 1 || mode > 16) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return exchange_state(dc, 0, [&](gdi::DcState& s) { return std::exchange(s.rop2, mode); });
}

}  // namespace ce
