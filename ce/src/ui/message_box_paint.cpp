// Drawing of message boxes (see message_box_paint.h).
#include "ui/message_box_paint.h"

#include <algorithm>
#include <string>

#include "ce/dialog.h"
#include "ce/gdi.h"

namespace ce::box {
namespace {

constexpr COLORREF kBand = RGB(0x10, 0x24, 0x5C);
constexpr COLORREF kBody = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kInk = RGB(0x10, 0x10, 0x10);
constexpr COLORREF kFace = RGB(0xE4, 0xE8, 0xF0);
// Text height in pixels; text_height_dlu derives the least line height from it.
constexpr int kTextPixels = 12;
// Id of the text item box_template creates; dress tells the text from the buttons by it.
constexpr LONG_PTR kStaticId = 0xFFFF;

// Each call makes a new font, which the caller deletes after deselecting it, as label and
// text_height_dlu do.
HFONT box_font(bool bold) {
    LOGFONT lf;
    lf.lfHeight = -kTextPixels;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    // Copies exactly the six characters of the face name.
    std::u16string_view(u"Tahoma").copy(lf.lfFaceName, 6);
    return create_font_indirect(&lf);
}

// A temporary brush per fill, deleted straight after, so no brush is held between paints.
void fill(HDC dc, const RECT& r, COLORREF color) {
    const HBRUSH brush = create_solid_brush(color);
    fill_rect(dc, &r, brush);
    delete_object(brush);
}

// One-pixel border drawn as four fills along the inside edges of r.
void frame(HDC dc, const RECT& r, COLORREF color) {
    fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

// The window's text in `rect`, in `color`, with the box's font.
void label(HWND hwnd, HDC dc, RECT rect, UINT format, COLORREF color, bool bold) {
    const std::u16string text = get_window_text(hwnd);
    const HFONT font = box_font(bold);
    const HGDIOBJ old = select_object(dc, font);
    set_text_color(dc, color);
    set_bk_mode(dc, TRANSPARENT);
    draw_text(dc, text.c_str(), int(text.size()), &rect, format | DT_NOPREFIX);
    // The previous font goes back in before the new one is deleted.
    if (old) select_object(dc, old);
    delete_object(font);
}

// Wraps a drawing function in begin_paint and end_paint; when begin_paint gives no DC nothing is
// drawn and end_paint is not called.
template <void (*Draw)(HWND, HDC)>
void with_paint(HWND hwnd) {
    PAINTSTRUCT ps;
    if (HDC dc = begin_paint(hwnd, &ps)) {
        Draw(hwnd, dc);
        end_paint(hwnd, &ps);
    }
}

void draw_text_item(HWND hwnd, HDC dc) {
    RECT r;
    get_client_rect(hwnd, &r);
    fill(dc, r, kBody);
    label(hwnd, dc, r, DT_LEFT | DT_TOP | DT_WORDBREAK, kInk, false);
}

void draw_button(HWND hwnd, HDC dc) {
    RECT r;
    get_client_rect(hwnd, &r);
    fill(dc, r, kFace);
    frame(dc, r, kBand);
    label(hwnd, dc, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kInk, false);
}

void draw_box(HWND hwnd, HDC dc) {
    RECT r;
    get_client_rect(hwnd, &r);
    // Dialog units to pixels at 12 pixels per 8 units: the 16-unit band is 24 pixels, matching the
    // text_top that box_template leaves above the text.
    const int band = kCaptionDlu * 12 / 8;
    fill(dc, RECT{r.left, r.top, r.right, r.top + band}, kBand);
    fill(dc, RECT{r.left, r.top + band, r.right, r.bottom}, kBody);
    frame(dc, r, kBand);
    // Caption in bold white, inset 6 pixels each side, cut with an ellipsis when too wide.
    label(hwnd, dc, RECT{r.left + 6, r.top, r.right - 6, r.top + band},
          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, RGB(0xFF, 0xFF, 0xFF), true);
}

// Only painting is replaced; every other message goes to the default procedure.
LRESULT text_item_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT) return def_window_proc(hwnd, message, wparam, lparam);
    with_paint<draw_text_item>(hwnd);
    return 0;
}

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            with_paint<draw_button>(hwnd);
            return 0;
        case WM_LBUTTONUP: {
            // A tap answers as the button's command, as a push button does.
            const WORD id = WORD(get_window_long(hwnd, GWL_ID));
            // The parent is the box, whose box_proc ends it when the id is one of its buttons.
            post_message(get_parent(hwnd), WM_COMMAND, MAKEWPARAM(id, 0), LPARAM(hwnd));
            return 0;
        }
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

int text_height_dlu(std::u16string_view text, int width_dlu, int max_dlu) {
    // One line is (12 + 4) * 8 / 12 + 1 = 11 dialog units, the least the text gets.
    const int line = (kTextPixels + 4) * 8 / 12 + 1;
    const HDC dc = create_compatible_dc(0);
    // Without a memory DC the text gets one line, or max_dlu when that is smaller.
    if (!dc) return std::min(line, max_dlu);
    const HFONT font = box_font(false);
    const HGDIOBJ old = select_object(dc, font);
    const std::u16string copy(text);
    // Width in pixels at 6 per 4 units, so box_template's 134-unit text width measures at 201
    // pixels; DT_CALCRECT then sets r.bottom to the wrapped height.
    RECT r{0, 0, width_dlu * 6 / 4, 0};
    draw_text(dc, copy.c_str(), int(copy.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (old) select_object(dc, old);
    delete_object(font);
    delete_dc(dc);
    // Pixels back to units, rounded up: 40 pixels give (320 + 11) / 12 = 27 units.
    const int dlu = (int(r.bottom - r.top) * 8 + 11) / 12;
    // When max_dlu is below one line the upper bound becomes the line, so the result is never
    // under 11.
    return std::clamp(dlu, line, std::max(line, max_dlu));
}

void dress(HWND box) {
    // Items still on def_window_proc are the plain windows this file draws; any other procedure
    // means a control that draws itself.
    const auto plain = reinterpret_cast<LONG_PTR>(&def_window_proc);
    for (HWND item = get_window(box, GW_CHILD); item; item = get_window(item, GW_HWNDNEXT)) {
        // Items of a real control class draw themselves.
        if (get_window_long(item, GWL_WNDPROC) != plain) continue;
        const bool text = get_window_long(item, GWL_ID) == kStaticId;
        set_window_long(item, GWL_WNDPROC,
                        reinterpret_cast<LONG_PTR>(text ? &text_item_proc : &button_proc));
        // Each item and then the box are invalidated so the new procedures paint at once.
        invalidate_rect(item, nullptr, TRUE);
    }
    invalidate_rect(box, nullptr, TRUE);
}

void paint(HWND box) { with_paint<draw_box>(box); }

}  // namespace ce::box
