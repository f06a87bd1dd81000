/*
 * Draws formatted text by laying it out with the font's measurements, then drawing each resulting
 * line with Font::draw and underlining "&"-marked characters with one-pixel-high brush rectangles.
 * Clipping to the text rectangle is applied through a copied context, so the caller's context is
 * left unchanged.
 */
#include "gfx/text.h"

#include "gfx/paint.h"

namespace ce::gfx {

TextLayout draw_text(Surface& dst, std::u16string_view text, const Rect& rect, unsigned format, const Font& font,
                     const DrawContext& ctx) {
    const TextMetrics& m = font.metrics();
    // External leading adds to the line height only with DT_EXTERNALLEADING.
    int line_height = m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
    TextLayout layout = layout_text(text, rect, format, line_height,
                                    [&font](std::u16string_view s) { return font.measure(s).cx; });
    // DT_CALCRECT returns the measured layout without drawing anything.
    if (format & DT_CALCRECT) return layout;

    Region clip;
    DrawContext line_ctx = ctx;
    if (!(format & DT_NOCLIP)) {
        // The local region must live through the drawing loop, since line_ctx points to it.
        clip = ctx.clip ? ctx.clip->intersect(rect) : Region(rect);
        line_ctx.clip = &clip;
    }
    for (const TextLine& line : layout.lines) {
        font.draw(dst, line.x, line.y, line.text, line_ctx);
        for (const TextLine::Mark& mark : line.underlines) {
            // The underline is one row, one pixel below the baseline measured from the line's top.
            int top = line.y + m.ascent + 1;
            paint_rect(dst, {line.x + mark.x, top, line.x + mark.x + mark.width, top + 1}, rop_code(PATCOPY),
                       Brush::solid(ctx.text_color & 0x00FFFFFF), line_ctx);
        }
    }
    return layout;
}

}  // namespace ce::gfx
