// The tree view's rows: which nodes show, where each part of a row is, and drawing them
// with their lines (TVS_HASLINES), buttons (TVS_HASBUTTONS), icons and the selection.
#include <algorithm>

#include "controls/tree.h"

namespace ce::controls {
namespace {

constexpr int kIndent = 16;
// Odd, so the button has a centre pixel: the rect runs from cx - 4 to cx + 5, which is nine
// pixels.
constexpr int kBox = 9;  // a button's square

// Walks depth first, so a node's row comes just before the rows of its descendants. A collapsed
// node's subtree adds nothing, and a row's index is its place in this list. Example: root A
// expanded with children B and C, then root D, gives A(0), B(1), C(1), D(0).
void add_rows(const TreeState& s, const std::vector<HTREEITEM>& nodes, int level, std::vector<TreeRow>& out) {
    for (HTREEITEM h : nodes) {
        out.push_back(TreeRow{h, level});
        const TreeNode& n = s.nodes.at(h);
        if (n.state & TVIS_EXPANDED) add_rows(s, n.children, level + 1, out);
    }
}

DWORD style_of(HWND tree) { return DWORD(get_window_long(tree, GWL_STYLE)); }

SIZE icon_size(const TreeState& s) {
    int cx = 0, cy = 0;
    if (s.images) image_list_get_icon_size(s.images, &cx, &cy);
    return SIZE{cx, cy};
}

// True when there are more shown rows than fit in the client area, which is when paint_tree draws
// a scroll bar.
bool scrolls(HWND tree, const TreeState& s, std::size_t rows) { return int(rows) > rows_fitting(tree, s); }

}  // namespace

std::vector<TreeRow> rows_of(const TreeState& s) {
    std::vector<TreeRow> out;
    add_rows(s, s.roots, 0, out);
    return out;
}

// At least the text height plus 4, raised to the icon height plus 2 when the image list's icons
// are taller. With 16-pixel icons the height is the larger of kTextHeight + 4 and 18.
int row_height(const TreeState& s) { return std::max(style::kTextHeight + 4, int(icon_size(s).cy) + 2); }

int rows_fitting(HWND tree, const TreeState& s) {
    RECT r;
    get_client_rect(tree, &r);
    // At least one, even when the client area is shorter than a row, so scrolling and painting
    // always have a row to work with. A client 100 high with rows 18 high gives 5.
    return std::max(1, int(r.bottom - r.top) / row_height(s));
}

TreeRowGeometry geometry(HWND tree, const TreeState& s, const TreeRow& row, int index) {
    RECT client;
    get_client_rect(tree, &client);
    const DWORD style = style_of(tree);
    const int h = row_height(s);
    // Measured from s.top, so rows scrolled above the top get a negative y.
    const int y = client.top + (index - s.top) * h;
    // TVS_LINESATROOT adds a column to every level so that roots, too, have room for a line and a
    // button.
    const int column = row.level + ((style & TVS_LINESATROOT) ? 1 : 0);
    const int x = client.left + 2 + column * kIndent;
    TreeRowGeometry g{};
    g.row = RECT{client.left, y, client.right, y + h};
    const TreeNode& n = s.nodes.at(row.node);
    // A node gets a button only if it has a column to its left: roots do not when TVS_LINESATROOT
    // is off.
    if ((style & TVS_HASBUTTONS) && column > 0 && s.expandable(n)) {
        // The button is centred 9 pixels left of the content, in the column before it. For x = 34
        // the centre is 25.
        const int cx = x - kIndent / 2 - 1, cy = y + h / 2;
        g.button = RECT{cx - kBox / 2, cy - kBox / 2, cx + kBox / 2 + 1, cy + kBox / 2 + 1};
    }
    int text_x = x;
    if (s.images) {
        const SIZE icon = icon_size(s);
        g.icon = RECT{x, y + (h - icon.cy) / 2, x + icon.cx, y + (h - icon.cy) / 2 + icon.cy};
        text_x = x + icon.cx + 2;
    }
    // The label is 4 pixels wider than the text; paint_tree draws the text 2 pixels in from its
    // left.
    g.label = RECT{text_x, y, text_x + text_width(tree, font_of(s), n.text) + 4, y + h};
    return g;
}

HTREEITEM hit(HWND tree, const TreeState& s, POINT p, UINT* flags) {
    const auto rows = rows_of(s);
    const int h = row_height(s);
    RECT client;
    get_client_rect(tree, &client);
    // A point above the client area is given -1 on purpose, because integer division rounds toward
    // zero and would put it on row s.top.
    const int index = p.y < client.top ? -1 : s.top + (p.y - client.top) / h;
    *flags = TVHT_NOWHERE;
    if (p.x < client.left || p.x >= client.right || index < 0 || index >= int(rows.size()) || p.y >= client.bottom)
        return nullptr;
    const TreeRowGeometry g = geometry(tree, s, rows[std::size_t(index)], index);
    // Half-open test. The button and icon rects stay all zero when absent, so they never contain
    // the point, and the tests fall through in order: button, icon, label, right of the label,
    // else the indent.
    auto in = [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    *flags = in(g.button)           ? TVHT_ONITEMBUTTON
             : in(g.icon)           ? TVHT_ONITEMICON
             : in(g.label)          ? TVHT_ONITEMLABEL
             : p.x >= g.label.right ? TVHT_ONITEMRIGHT
                                    : TVHT_ONITEMINDENT;
    return rows[std::size_t(index)].node;
}

// Moves s.top as little as it can: up to the row when the row is above, or down until the row is
// the last that fits. With 5 fitting rows and top 0, row 7 makes top 3.
void scroll_to_row(HWND tree, TreeState& s, int index) {
    const int fit = rows_fitting(tree, s);
    if (index < s.top)
        s.top = index;
    else if (index >= s.top + fit)
        s.top = index - fit + 1;
    // Clamped so no blank space is left below the last row; with fewer rows than fit, top goes to
    // 0.
    s.top = std::clamp(s.top, 0, std::max(0, int(rows_of(s).size()) - fit));
}

void paint_tree(HWND tree, HDC dc) {
    const TreeState* s = state_of<TreeState>(tree);
    if (!s) return;
    RECT client;
    get_client_rect(tree, &client);
    const DWORD style = style_of(tree);
    set_text_color(dc, get_sys_color(COLOR_WINDOWTEXT));
    set_bk_color(dc, get_sys_color(COLOR_WINDOW));
    // The parent can supply the background brush through WM_CTLCOLOREDIT; otherwise the window
    // colour is used.
    fill_rect(dc, &client, parent_brush(tree, dc, WM_CTLCOLOREDIT, get_sys_color_brush(COLOR_WINDOW)));
    const auto rows = rows_of(*s);
    const bool bar = scrolls(tree, *s, rows.size());
    const COLORREF line = get_sys_color(COLOR_BTNSHADOW), ink = get_text_color(dc);
    const int fit = rows_fitting(tree, *s);
    // Draws one more row than fits, so a row that is only partly visible at the bottom still
    // shows.
    for (int i = s->top; i < int(rows.size()) && i < s->top + fit + 1; ++i) {
        const TreeRow& row = rows[std::size_t(i)];
        const TreeNode& n = s->nodes.at(row.node);
        const TreeRowGeometry g = geometry(tree, *s, row, i);
        const int mid = (g.row.top + g.row.bottom) / 2;
        const int column = row.level + ((style & TVS_LINESATROOT) ? 1 : 0);
        if ((style & TVS_HASLINES) && column > 0) {
            // A line from the parent's column to the node, and down to the next sibling.
            const int lx = g.label.left - (s->images ? g.icon.right - g.icon.left + 2 : 0) - kIndent / 2 - 1;
            // A horizontal stub 8 pixels long, reaching toward the node's content.
            style::fill(dc, RECT{lx, mid, lx + kIndent / 2, mid + 1}, line);
            const auto& siblings = s->children_of(n.parent);
            // children_of(nullptr) returns the roots, so top-level nodes are checked among the
            // roots.
            const bool last = siblings.back() == row.node;
            const bool first_root = !n.parent && siblings.front() == row.node;
            // The last sibling's line stops at the middle of its row, forming an elbow. The first
            // root's line starts at the middle, so nothing is drawn above the tree. Other rows get
            // a line the full row height.
            style::fill(dc, RECT{lx, first_root ? mid : g.row.top, lx + 1, last ? mid + 1 : g.row.bottom}, line);
            // The lines of the ancestors that have siblings still to come.
            int ax = lx - kIndent;
            // Each step moves one ancestor up and one indent left, drawing a full-height line
            // where that ancestor has later siblings. It stops at the client's left edge.
            for (HTREEITEM a = n.parent; a && ax > client.left; a = s->nodes.at(a).parent, ax -= kIndent) {
                const auto& around = s->children_of(s->nodes.at(a).parent);
                if (around.back() != a) style::fill(dc, RECT{ax, g.row.top, ax + 1, g.row.bottom}, line);
            }
        }
        // The frame and the minus bar are always drawn. A collapsed node also gets the vertical
        // bar, which makes a plus.
        if (g.button.right > g.button.left) {
            style::fill(dc, g.button, get_sys_color(COLOR_WINDOW));
            style::frame(dc, g.button, line);
            const int cx = (g.button.left + g.button.right) / 2, cy = (g.button.top + g.button.bottom) / 2;
            style::fill(dc, RECT{g.button.left + 2, cy, g.button.right - 2, cy + 1}, ink);
            if (!(n.state & TVIS_EXPANDED))
                style::fill(dc, RECT{cx, g.button.top + 2, cx + 1, g.button.bottom - 2}, ink);
        }
        const bool selected = row.node == s->selected;
        // The selected node is drawn with its selected_image.
        if (s->images)
            image_list_draw(s->images, selected ? n.selected_image : n.image, dc, g.icon.left, g.icon.top,
                            ILD_TRANSPARENT);
        // With focus the selection is highlighted. Without focus it shows in the button-face
        // colour, and only with TVS_SHOWSELALWAYS. The highlight text colour is used only with
        // focus.
        const bool marked = selected && (s->focus || (style & TVS_SHOWSELALWAYS));
        if (marked) style::fill(dc, g.label, get_sys_color(s->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        style::draw_label(dc, n.text, RECT{g.label.left + 2, g.label.top, g.label.right, g.label.bottom},
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                          marked && s->focus ? get_sys_color(COLOR_HIGHLIGHTTEXT) : ink, font_of(*s));
    }
    // Drawn after the rows, over the right edge, with s->top as the position, the fitting rows as
    // the page, and the total row count as the range.
    if (bar)
        paint_scroll_bar(dc, RECT{client.right - kScrollBarWidth, client.top, client.right, client.bottom}, s->top, fit,
                         int(rows.size()));
    // The border goes last, so it lies over rows and scroll bar.
    if (style & WS_BORDER) style::frame(dc, client, get_sys_color(COLOR_WINDOWFRAME));
}

}  // namespace ce::controls
