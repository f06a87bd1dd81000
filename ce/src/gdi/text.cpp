// Fonts and text through DCs.
#include <algorithm>
#include <string>

#include "ce/kernel.h"
#include "gdi/gdi_area.h"
#include "gdi/session.h"
#include "gfx/shapes.h"
#include "gfx/text.h"

namespace ce {
using gdi::GdiArea;
using gdi::Kind;
using gdi::Session;

namespace {

// A null pointer gives empty text, and a negative count means the text runs to its terminating
// zero.
std::u16string_view text_of(const char16_t* text, int count) {
    if (!text) return {};
    if (count < 0) return std::u16string_view(text);
    return std::u16string_view(text, std::size_t(count));
}

// The font object selected into the session's DC; it may hold no font, which every caller checks.
const gfx::Font* font_of(Session& s) { return s.area->selected(*s.dc, Kind::font).font.get(); }

}  // namespace

HFONT create_font_indirect(const LOGFONT* lf) {
    GdiArea* a = gdi::current_area();
    if (!a || !lf) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    gfx::FontKey key;
    // The face name ends at the first zero or fills the whole array.
    const char16_t* end = std::find(std::begin(lf->lfFaceName), std::end(lf->lfFaceName), u'\0');
    key.face.assign(std::begin(lf->lfFaceName), end);
    key.height = lf->lfHeight;
    // A weight of 0 means FW_NORMAL; other weights are clamped to 100..900, so 1000 becomes 900
    // and 50 becomes 100.
    key.weight = lf->lfWeight == 0 ? FW_NORMAL : std::clamp<int>(lf->lfWeight, 100, 900);
    key.italic = lf->lfItalic != 0;
    key.underline = lf->lfUnderline != 0;
    key.strikeout = lf->lfStrikeOut != 0;
    gdi::Object o;
    o.kind = Kind::font;
    o.logfont = *lf;
    o.font = a->fonts.get(key);  // the cache has its own lock
    // A font the cache cannot provide fails with ERROR_FILE_NOT_FOUND. The LOGFONT itself is
    // stored as given.
    if (!o.font) {
        set_last_error(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return gdi::add_object(*a, std::move(o));
}

int draw_text(HDC dc, const char16_t* text, int count, RECT* rect, UINT format) {
    if (!rect) return 0;
    Session s(dc);
    if (!s) return 0;
    const gfx::Font* font = font_of(s);
    if (!font) return 0;
    const gfx::Rect r = s.t.to_surface(gdi::to_rect(*rect));
    gfx::TextLayout layout = gfx::draw_text(*s.t.surface, text_of(text, count), r, format, *font, s.ctx);
    // DT_CALCRECT keeps the rectangle's left and top and sets its size from the laid-out bounds.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + layout.bounds.width();
        rect->bottom = rect->top + layout.bounds.height();
    }
    return layout.height;
}

BOOL ext_text_out(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, UINT count,
                  const int* dx) {
    Session s(dc);
    if (!s) return FALSE;
    const gfx::Font* font = font_of(s);
    if (!font) return FALSE;
    const std::u16string_view str = text_of(text, int(count));
    // The opaque box is filled before any text. ETO_CLIPPED narrows a copy of the DC's clip to the
    // box, so the session's own clip is untouched.
    std::optional<gfx::Region> clip = s.t.clip;
    if (rect) {
        const gfx::Rect r = s.t.to_surface(gdi::to_rect(*rect));
        if (options & ETO_OPAQUE) gfx::fill_rect(*s.t.surface, r, gfx::Brush::solid(s.ctx.bk_color), s.ctx);
        if (options & ETO_CLIPPED) clip = clip ? clip->intersect(r) : gfx::Region(r);
    }
    gfx::DrawContext ctx = s.ctx;
    ctx.clip = clip ? &*clip : nullptr;
    if (rect && (options & ETO_OPAQUE)) ctx.opaque_background = false;  // the box is filled already
    const gfx::Point p = s.t.to_surface(x, y);
    if (!dx) {
        font->draw(*s.t.surface, p.x, p.y, str, ctx);
        return TRUE;
    }
    // With dx, each character is drawn alone and the pen advances by its entry: with dx {5, 6}
    // starting at x = 10, the characters land at 10 and 15.
    int pen = p.x;
    for (std::size_t i = 0; i < str.size(); ++i) {
        font->draw(*s.t.surface, pen, p.y, str.substr(i, 1), ctx);
        pen += dx[i];
    }
    return TRUE;
}

BOOL get_text_extent_point32(HDC dc, const char16_t* text, int count, SIZE* size) {
    // Unlike draw_text, this rejects a negative count rather than treating it as a zero-terminated
    // string.
    if (!size || count < 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Session s(dc);
    if (!s) return FALSE;
    const gfx::Font* font = font_of(s);
    if (!font) return FALSE;
    const gfx::Size sz = font->measure(text_of(text, count));
    *size = SIZE{sz.cx, sz.cy};
    return TRUE;
}

BOOL get_text_metrics(HDC dc, TEXTMETRIC* tm) {
    if (!tm) return FALSE;
    Session s(dc);
    if (!s) return FALSE;
    const gfx::Font* font = font_of(s);
    if (!font) return FALSE;
    const gfx::TextMetrics& m = font->metrics();
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internal_leading;
    tm->tmExternalLeading = m.external_leading;
    tm->tmAveCharWidth = m.ave_char_width;
    tm->tmMaxCharWidth = m.max_char_width;
    tm->tmWeight = m.weight;
    tm->tmItalic = m.italic;
    tm->tmUnderlined = m.underlined;
    tm->tmStruckOut = m.struck_out;
    // The flag is set for fonts that are not fixed pitch and left clear for fixed-pitch ones.
    tm->tmPitchAndFamily = m.fixed_pitch ? 0 : TMPF_FIXED_PITCH;
    return TRUE;
}

}  // namespace ce
