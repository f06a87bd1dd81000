// SysListView32's state and layout, shared by its messages (list_view.cpp) and its
// painting and hit testing (list_view_paint.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/control_support.h"

namespace ce::controls::list_view {

// A text the control keeps, or one the parent supplies on request.
struct Cell {
    std::u16string text;
    bool callback = false;
};

struct Row {
    std::vector<Cell> cells;  // by subitem; missing ones are empty
    int image = I_IMAGENONE;  // I_IMAGECALLBACK: the parent's
    UINT state = 0;           // LVIS_* with the state image in LVIS_STATEIMAGEMASK
    LPARAM param = 0;
};

struct Column {
    std::u16string text;
    int width = 0;
    int format = LVCFMT_LEFT;
    int subitem = 0;
};

struct ListState : ControlState {
    std::vector<Row> rows;
    std::vector<Column> columns;
    DWORD extended = 0;           // LVS_EX_*
    HIMAGELIST images[3] = {};    // by LVSIL_*
    int top = 0;                  // the first row shown
    int grab = -1;                // while the stylus drags the scroll box: its offset in the box
    bool redraw_pending = false;  // the whole list is to be painted already
};

inline constexpr int kRowHeight = 17;
inline constexpr int kHeaderHeight = 18;
inline constexpr int kBarWidth = 13;
inline constexpr int kSlot = 16;  // a state box's or icon's room in a row
inline constexpr int kMargin = 2;
inline constexpr int kSmallIconLabel = 64;  // a small-icon item's room for its label

// Where things are, in client coordinates, for the rows as they are now.
struct Layout {
    RECT client;           // inside the border
    RECT header;           // empty without one
    RECT rows;             // where rows are drawn, left of the scroll bar
    RECT bar;              // empty when every row fits
    int across = 1;        // items side by side on a line: 1 but in small-icon view
    int cell = 0;          // an item's width on its line
    int per_page = 0;      // items on the whole lines that fit
    int row = kRowHeight;  // a line's height: the text's, or the tallest image's and one
    int icon = 0;          // the small icon's width: its image list's, 0 without one
    bool report = false;
};

Layout layout_of(HWND hwnd, const ListState& s);
bool report_view(HWND hwnd);
// The width of column 0 as drawn: its column's, or the item's without columns.
int first_column_width(const Layout& l, const ListState& s);
// Row `index`'s part `part` (LVIR_*), wherever it is scrolled to.
RECT item_rect(const Layout& l, const ListState& s, int index, int part);
// What is at `p`: the row (or -1) and its LVHT_* flags.
int hit_test(HWND hwnd, const ListState& s, POINT p, UINT& flags);
// `top` as the first item of a line, within range.
int clamp_top(const Layout& l, const ListState& s, int top);

// The text of a row's subitem, asked of the parent when it is a callback; nullopt
// when the control was destroyed meanwhile.
std::optional<std::u16string> cell_text(HWND hwnd, int row, int subitem);
// A row's image, asked of the parent when it is a callback; nullopt as above.
std::optional<int> row_image(HWND hwnd, int row);

// The whole list painted again at the next WM_PAINT (asked of the window once until then).
void redraw(HWND hwnd, ListState& s);
void paint(HWND hwnd, HDC dc);
// A stylus press on the scroll bar: steps, pages, or starts a drag of the box.
void press_bar(HWND hwnd, ListState& s, POINT p);
// The stylus dragging the scroll box to `y`.
void drag_bar(HWND hwnd, ListState& s, int y);

}  // namespace ce::controls::list_view
