// What the desktop shell draws: the taskbar (Start flag and clock), the Today window
// (date line and summary items) and, at its bottom, the soft-key bar whose labels are
// read from the registry each time it is drawn.
#include <array>
#include <string>

#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/time.h"
#include "gdi/style.h"
#include "standins_internal.h"

namespace ce::standins {
namespace {

// These colours are read once when the file's statics are set up, so a later change of system
// colours does not reach them.
const COLORREF kBar = get_sys_color(COLOR_ACTIVECAPTION);
const COLORREF kBarText = get_sys_color(COLOR_CAPTIONTEXT);
const COLORREF kPage = get_sys_color(COLOR_WINDOW);
const COLORREF kInk = get_sys_color(COLOR_WINDOWTEXT);
// The one-pixel line under the Today date row.
constexpr COLORREF kRule = RGB(0xC8, 0xCE, 0xDA);

// One height serves the taskbar, the Today date row, each summary row and the soft-key bar.
int bar_height() { return get_system_metrics(SM_CYCAPTION); }

// Pads with leading zeros to at least `digits`; longer numbers stay whole, e.g. number(7, 2) is
// "07" and number(123, 2) is "123".
std::u16string number(int v, int digits) {
    std::string s = std::to_string(v);
    if (int(s.size()) < digits) s.insert(0, std::size_t(digits) - s.size(), '0');
    return from_utf8(s);
}

std::u16string date_line(const SYSTEMTIME& t) {
    static constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                         "Thursday", "Friday", "Saturday"};
    static constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                            "May",       "June",     "July",     "August",
                                                            "September", "October",  "November", "December"};
    // A weekday or month outside the tables gives an empty line instead of indexing past them.
    if (t.wDayOfWeek > 6 || t.wMonth < 1 || t.wMonth > 12) return {};
    return from_utf8(std::string(kDays[t.wDayOfWeek]) + ", " + kMonths[t.wMonth - 1] + " ") + number(t.wDay, 1) +
           u", " + number(t.wYear, 4);
}

// The platform's four-pane flag, in a square of `size` pixels at (x, y).
void draw_flag(HDC dc, int x, int y, int size) {
    const int half = size / 2;
    const COLORREF panes[] = {RGB(0xE8, 0x4C, 0x22), RGB(0x7C, 0xBB, 0x00), RGB(0x00, 0xA1, 0xF1),
                              RGB(0xFF, 0xBB, 0x00)};
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so panes 0 to 3 are top-left, top-right,
        // bottom-left and bottom-right; each is one pixel short of `half` on each side.
        const int px = x + (i % 2) * half, py = y + (i / 2) * half;
        style::fill(dc, RECT{px, py, px + half - 1, py + half - 1}, panes[i]);
    }
}

// The label of Today soft key `code` (112 or 113): the default value of its key.
std::u16string soft_key_label(int code) {
    // For 112 this reads "...\Keys\112"; nullptr asks for the key's default value, and a missing
    // key or value gives an empty label.
    const std::u16string key = u"Software\\Microsoft\\Today\\Keys\\" + number(code, 1);
    return read_text(HKEY_CURRENT_USER, key, nullptr).value_or(u"");
}

}  // namespace

void paint_taskbar(HWND bar, HDC dc) {
    RECT r;
    get_client_rect(bar, &r);
    style::fill(dc, r, kBar);
    const int h = r.bottom - r.top;
    // The flag is a square half the bar's height, centred vertically: h = 26 gives a 13-pixel flag
    // at y = 6.
    const int flag = h / 2;
    const TitleBar title = title_bar();
    // When the Start icon is hidden the flag is not drawn, but the title still starts after its
    // space.
    if (!full_screen_state(*Device::current()).start_icon_hidden) draw_flag(dc, 6, (h - flag) / 2, flag);
    const HFONT bold = style::font(h / 2, true);
    // The right end is kept for the title button; the clock takes the 38 pixels from 44 to 6 left
    // of it, and the title runs from after the flag to 4 pixels short of the clock, cut with an
    // ellipsis.
    const int button_left = r.right - title_button_width();
    SYSTEMTIME t;
    get_local_time(&t);
    // Hours have no padding and minutes always two digits, e.g. 9:05.
    const std::u16string clock = number(t.wHour, 1) + u":" + number(t.wMinute, 2);
    const RECT clock_rect{button_left - 44, 0, button_left - 6, h};
    style::draw_label(dc, title.text, RECT{flag + 12, 0, clock_rect.left - 4, h},
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, kBarText, bold);
    style::draw_label(dc, clock, clock_rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, kBarText, bold);
    // The title-bar button: "ok" in a box, or the close cross.
    const RECT button{button_left + 4, 4, r.right - 4, h - 4};
    if (title.button == TitleButton::ok) {
        style::frame(dc, button, kBarText);
        style::draw_label(dc, u"ok", button, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kBarText, bold);
    } else if (title.button == TitleButton::close) {
        const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
        // The close cross is two diagonals of 2x2 squares, eleven each, stepping from i = -5 to 5
        // about the button's centre.
        for (int i = -5; i <= 5; ++i) {
            style::fill(dc, RECT{cx + i - 1, cy + i - 1, cx + i + 1, cy + i + 1}, kBarText);
            style::fill(dc, RECT{cx + i - 1, cy - i - 1, cx + i + 1, cy - i + 1}, kBarText);
        }
    }
}

void paint_titled(HWND hwnd, HDC dc, std::u16string_view title) {
    RECT r;
    get_client_rect(hwnd, &r);
    // title_band returns the first y under the band, and everything below it is filled with the
    // window colour.
    const int below = style::title_band(dc, r, title);
    style::fill(dc, RECT{r.left, below, r.right, r.bottom}, get_sys_color(COLOR_WINDOW));
}

void paint_titled_page(HWND hwnd, HDC dc) { paint_titled(hwnd, dc, get_window_text(hwnd)); }

void paint_today(HWND today, HDC dc) {
    RECT r;
    get_client_rect(today, &r);
    const bool soft_keys = today_has_soft_keys();
    // With soft keys the page ends one bar height above the bottom, leaving room for the key bar.
    const int bar = bar_height(), page_bottom = soft_keys ? r.bottom - bar : r.bottom;
    style::fill(dc, RECT{r.left, r.top, r.right, page_bottom}, kPage);

    const HFONT bold = style::font(bar / 2, true);
    const HFONT regular = style::font(bar / 2, false);
    SYSTEMTIME t;
    get_local_time(&t);
    style::draw_label(dc, date_line(t), RECT{8, 0, r.right - 8, bar}, DT_LEFT | DT_VCENTER | DT_SINGLELINE, kInk, bold);
    style::fill(dc, RECT{0, bar, r.right, bar + 1}, kRule);
    const std::pair<const char16_t*, COLORREF> items[] = {
        {u"No upcoming appointments", RGB(0x2E, 0x6B, 0xC6)},
        {u"No unread messages", RGB(0xD0, 0x8A, 0x12)},
        {u"No active tasks", RGB(0x3C, 0x9A, 0x3C)},
    };
    int y = bar + 4;
    for (const auto& [text, color] : items) {
        // A row that would not fit wholly above the page bottom ends the list, so it and every
        // later row are left out.
        if (y + bar > page_bottom) break;
        // The coloured mark is a square half a row high, centred vertically in its row.
        const int mark = bar / 2;
        style::fill(dc, RECT{8, y + (bar - mark) / 2, 8 + mark, y + (bar + mark) / 2}, color);
        style::draw_label(dc, text, RECT{16 + mark, y, r.right - 8, y + bar}, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                          kInk, regular);
        y += bar;
    }

    if (!soft_keys) return;
    // The soft-key bar: the left key's label in the left half, the right key's in the right,
    // while Today is in front; behind a program the keys are not Today's, and it stays empty.
    style::fill(dc, RECT{r.left, page_bottom, r.right, r.bottom}, kBar);
    // A one-pixel divider down the middle, inset 4 pixels from the bar's top and bottom.
    style::fill(dc, RECT{r.right / 2, page_bottom + 4, r.right / 2 + 1, r.bottom - 4}, RGB(0x50, 0x64, 0x9C));
    if (get_foreground_window() != today) return;
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    // Soft key 112 is labelled on the left half, 113 on the right.
    style::draw_label(dc, soft_key_label(112), RECT{0, page_bottom, r.right / 2, r.bottom}, centred, kBarText, bold);
    style::draw_label(dc, soft_key_label(113), RECT{r.right / 2, page_bottom, r.right, r.bottom}, centred, kBarText,
                      bold);
}

}  // namespace ce::standins
