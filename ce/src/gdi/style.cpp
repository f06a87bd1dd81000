// The device's look (see style.h) and the system colours.
#include "gdi/style.h"

#include <string>

#include "ce/system.h"
#include "gdi/gdi_area.h"

namespace ce {
namespace {

constexpr COLORREF kBand = RGB(0x10, 0x24, 0x5C);
constexpr COLORREF kInk = RGB(0x10, 0x10, 0x10);
constexpr COLORREF kFace = RGB(0xE4, 0xE8, 0xF0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

// Indexed by system colour number, so the position of each entry is its index; moving an entry
// changes what that index returns.
constexpr COLORREF kColors[] = {
    RGB(0xC0, 0xC0, 0xC0),  // scroll bar
    kWhite,                 // background
    kBand,                  // active caption
    kGrey,                  // inactive caption
    kWhite,                 // menu
    kWhite,                 // window
    kBand,                  // window frame
    kInk,                   // menu text
    kInk,                   // window text
    kWhite,                 // caption text
    kBand,                  // active border
    kGrey,                  // inactive border
    kWhite,                 // application workspace
    kBand,                  // highlight
    kWhite,                 // highlight text
    kFace,                  // button face
    kGrey,                  // button shadow
    kGrey,                  // grey text
    kInk,                   // button text
    RGB(0xC0, 0xC0, 0xC0),  // inactive caption text
    kWhite,                 // button highlight
    RGB(0x40, 0x40, 0x40),  // 3D dark shadow
    kFace,                  // 3D light
    kInk,                   // info text
    RGB(0xFF, 0xFF, 0xE1),  // info background
    kWhite,                 // static
    kInk,                   // static text
};

}  // namespace

COLORREF get_sys_color(int index) {
    // Indexes outside the table give 0 rather than failing.
    if (index < 0 || index >= int(std::size(kColors))) return 0;
    return kColors[index];
}

// Each index gets one shared brush, marked stock and kept in color_brushes. The cache is checked
// under the lock, and a missing brush is made with the lock released.
HBRUSH get_sys_color_brush(int index) {
    gdi::GdiArea* a = gdi::current_area();
    if (!a || index < 0 || index >= int(std::size(kColors))) return 0;
    {
        std::lock_guard lk(a->mu);
        if (auto it = a->color_brushes.find(index); it != a->color_brushes.end()) return it->second;
    }
    gdi::Object o;
    o.kind = gdi::Kind::brush;
    o.stock = true;
    o.color = kColors[index];
    o.brush = gfx::Brush::solid(gfx::from_colorref(o.color));
    const HBRUSH made = gdi::add_object(*a, std::move(o));
    std::lock_guard lk(a->mu);
    // Two threads may race to make it: the first one kept wins, the other stays unused.
    return a->color_brushes.emplace(index, made).first->second;
}

namespace style {

int caption_height() { return get_system_metrics(SM_CYCAPTION); }

// Fonts are cached per height and weight pair, so repeat calls return the same handle.
HFONT font(int height, bool bold) {
    gdi::GdiArea* a = gdi::current_area();
    if (!a) return 0;
    const std::pair<int, bool> key{height, bold};
    {
        std::lock_guard lk(a->mu);
        if (auto it = a->look_fonts.find(key); it != a->look_fonts.end()) return it->second;
    }
    LOGFONT lf;
    lf.lfHeight = -height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    const std::u16string_view face = u"Tahoma";
    face.copy(lf.lfFaceName, face.size());
    const HFONT made = create_font_indirect(&lf);
    if (!made) return 0;
    std::lock_guard lk(a->mu);
    // Before caching, the font is marked stock with pid 0, so the handle shared by every caller is
    // not tied to the creating caller's pid.
    if (auto it = a->objects.find(made); it != a->objects.end()) {
        it->second.stock = true;
        it->second.pid = 0;
    }
    // If another thread cached the same key meanwhile, emplace keeps that handle and this font
    // stays unused.
    return a->look_fonts.emplace(key, made).first->second;
}

HFONT dialog_font() { return font(kTextHeight, false); }
HFONT bold_font() { return font(kTextHeight, true); }

// Measures on a temporary memory DC with the font selected, then restores and deletes the DC. The
// copy gives a contiguous buffer for the pointer-and-count call, and a failed measure gives 0.
int text_width(std::u16string_view text, HFONT font) {
    if (text.empty()) return 0;
    const HDC dc = create_compatible_dc(0);
    if (!dc) return 0;
    const HGDIOBJ old = select_object(dc, font ? font : dialog_font());
    SIZE size;
    const std::u16string copy(text);
    if (!get_text_extent_point32(dc, copy.c_str(), int(copy.size()), &size)) size.cx = 0;
    select_object(dc, old);
    delete_dc(dc);
    return size.cx;
}

void fill(HDC dc, const RECT& rect, COLORREF color) {
    // A brush is made and deleted for each fill, so callers need not manage one.
    const HBRUSH brush = create_solid_brush(color);
    fill_rect(dc, &rect, brush);
    delete_object(brush);
}

void frame(HDC dc, const RECT& r, COLORREF color) {
    // Four one-pixel strips: for (0, 0, 10, 5) they cover row 0, row 4, column 0 and column 9,
    // with the corners filled twice.
    fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

void draw_label(HDC dc, std::u16string_view text, RECT rect, UINT format, COLORREF color, HFONT font) {
    // The DC's text colour and TRANSPARENT background mode stay set afterwards. Only the font is
    // put back, and only when select_object returned one.
    const HGDIOBJ old = select_object(dc, font ? font : dialog_font());
    set_text_color(dc, color);
    set_bk_mode(dc, TRANSPARENT);
    const std::u16string copy(text);
    draw_text(dc, copy.c_str(), int(copy.size()), &rect, format | DT_NOPREFIX);
    if (old) select_object(dc, old);
}

void tick(HDC dc, const RECT& box, COLORREF color) {
    const HPEN pen = create_pen(PS_SOLID, 1, color);
    const HGDIOBJ old = select_object(dc, pen);
    // The same three-point stroke is drawn twice, one pixel lower the second time, to make it two
    // pixels thick. For box (0, 0, 11, 11) the points are (2, 5), (4, 7), (8, 2), then (2, 6), (4,
    // 8), (8, 3).
    for (int d = 0; d < 2; ++d) {
        const POINT stroke[] = {{box.left + 2, box.top + 5 + d},
                                {box.left + 4, box.top + 7 + d},
                                {box.right - 3, box.top + 2 + d}};
        polyline(dc, stroke, 3);
    }
    select_object(dc, old);
    delete_object(pen);
}

int title_band(HDC dc, const RECT& client, std::u16string_view title) {
    // With a caption height of 20 and client.top 0, the band fills rows 0..19, the rule takes row
    // 20, and 21 is returned. The title uses a bold font half the caption height, inset 8 pixels
    // on each side.
    const int line = caption_height();
    const COLORREF ink = get_sys_color(COLOR_ACTIVECAPTION);
    fill(dc, RECT{client.left, client.top, client.right, client.top + line}, RGB(0xE4, 0xEA, 0xF4));
    fill(dc, RECT{client.left, client.top + line, client.right, client.top + line + 1}, ink);
    draw_label(dc, title, RECT{client.left + 8, client.top, client.right - 8, client.top + line},
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, ink, font(line / 2, true));
    return client.top + line + 1;
}

void paint_window(HWND hwnd, void (*paint)(HWND, HDC)) {
    PAINTSTRUCT ps;
    // Nothing is painted when begin_paint gives no DC, and end_paint runs only after a successful
    // begin_paint.
    if (HDC dc = begin_paint(hwnd, &ps)) {
        paint(hwnd, dc);
        end_paint(hwnd, &ps);
    }
}

}  // namespace style
}  // namespace ce
