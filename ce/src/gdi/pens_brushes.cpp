// Pens and solid brushes.
#include "ce/kernel.h"
#include "gdi/gdi_area.h"

namespace ce {

// Returns 0 without a GDI area. A style outside PS_SOLID..PS_NULL or a negative width also sets
// ERROR_INVALID_PARAMETER. Only the low 24 bits of color are kept, and a width of 0 is drawn one
// pixel wide.
HPEN create_pen(int style, int width, COLORREF color) {
    gdi::GdiArea* a = gdi::current_area();
    if (!a) return 0;
    if (style < PS_SOLID || style > PS_NULL || width < 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    gdi::Object o;
    o.kind = gdi::Kind::pen;
    o.pen_style = style;
    o.color = color & 0xFFFFFF;
    // The engine draws solid lines only; dashed styles draw solid.
    o.pen = gfx::Pen{style == PS_NULL ? gfx::Pen::Style::null : gfx::Pen::Style::solid, gfx::from_colorref(o.color),
                     std::max(width, 1)};
    return gdi::add_object(*a, std::move(o));
}

// Unlike create_pen, this accepts any COLORREF; its top byte is dropped.
HBRUSH create_solid_brush(COLORREF color) {
    gdi::GdiArea* a = gdi::current_area();
    if (!a) return 0;
    gdi::Object o;
    o.kind = gdi::Kind::brush;
    o.color = color & 0xFFFFFF;
    o.brush = gfx::Brush::solid(gfx::from_colorref(o.color));
    return gdi::add_object(*a, std::move(o));
}

}  // namespace ce
