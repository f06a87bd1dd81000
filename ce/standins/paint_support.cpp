// Drawing helpers of the stand-in programs.
#include "paint_support.h"

#include <string>

namespace ce::standins {

HFONT make_font(int height, bool bold) {
    LOGFONT lf;
    // The height is negative so it names the character height in pixels rather than the cell
    // height, as LOGFONT reads it.
    lf.lfHeight = -height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    const std::u16string_view face = u"Tahoma";
    face.copy(lf.lfFaceName, face.size());
    return create_font_indirect(&lf);
}

void fill(HDC dc, const RECT& rect, COLORREF color) {
    const HBRUSH brush = create_solid_brush(color);
    fill_rect(dc, &rect, brush);
    delete_object(brush);
}

void draw_label(HDC dc, std::u16string_view text, RECT rect, UINT format, COLORREF color,
                HFONT font) {
    // The caller's previous font is put back at the end; the text colour and transparent
    // background mode stay set on the DC.
    const HGDIOBJ old = select_object(dc, font);
    set_text_color(dc, color);
    set_bk_mode(dc, TRANSPARENT);
    // The view need not end in 0, so it is copied into a string that gives a terminated buffer.
    const std::u16string copy(text);
    // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
    draw_text(dc, copy.c_str(), int(copy.size()), &rect, format | DT_NOPREFIX);
    if (old) select_object(dc, old);
}

void paint_window(HWND hwnd, void (*paint)(HWND, HDC)) {
    PAINTSTRUCT ps;
    // If no DC comes back, neither `paint` nor end_paint runs.
    if (HDC dc = begin_paint(hwnd, &ps)) {
        paint(hwnd, dc);
        end_paint(hwnd, &ps);
    }
}

}  // namespace ce::standins
