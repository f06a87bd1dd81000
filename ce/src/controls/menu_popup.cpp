// Popup menus on the screen: each level of an open menu is a topmost window of class
// "PopupMenu" listing its items. track_popup_menu_ex runs the calling thread's
// messages, holding the stylus, until a user (or the responder) chooses.
#include <algorithm>

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "ce/text.h"
#include "controls/control_class.h"
#include "controls/control_support.h"
#include "controls/menu_model.h"
#include "dialogs/responder.h"

namespace ce {
namespace controls {
namespace {

constexpr char16_t kPopupClass[] = u"PopupMenu";
// Each ordinary row is the dialog font's text height plus 8 pixels, and a separator row is
// kSeparatorRow pixels, so rows differ in height and a row's position has to be summed (see
// row_rect).
constexpr int kRow = style::kTextHeight + 8;
constexpr int kSeparatorRow = 7;
// A row is laid out left to right as a check-mark column, the label, a gap, a right-aligned
// shortcut, then a column for the submenu arrow; measure and paint_popup both rely on these
// widths.
constexpr int kMarkColumn = 16;
constexpr int kArrowColumn = 14;
constexpr int kShortcutGap = 16;
// Asks a popup for its dump lines (lParam: Inspection*).
constexpr UINT kInspect = WM_USER + 0x200;

// Per-window state of one level: the snapshot it lists and its highlighted item (-1 for none); the
// Tracker writes hot and paint_popup reads it.
struct PopupState : WindowState {
    std::shared_ptr<const MenuView> view;
    int hot = -1;
};

using Item = MenuView::Item;

int row_height(const Item& i) { return i.separator() ? kSeparatorRow : kRow; }

// Rows start at y=1, inside the one-pixel frame, and an item's top is the sum of the heights
// before it: with row height R and items [text, separator, text], index 2 spans 1+R+7 to 1+2R+7.
// index must be below items.size().
RECT row_rect(const MenuView& v, std::size_t index, int width) {
    int y = 1;
    for (std::size_t i = 0; i < index; ++i) y += row_height(v.items[i]);
    return RECT{1, y, width - 1, y + row_height(v.items[index])};
}

// The text after the first tab, e.g. "Ctrl+O" from "&Open\tCtrl+O"; empty when there is no tab.
std::u16string shortcut_of(const std::u16string& text) {
    const auto tab = text.find(u'\t');
    return tab == std::u16string::npos ? std::u16string() : text.substr(tab + 1);
}

// The width is 2 for the frame, plus the mark column, the widest label, the gap and the widest
// shortcut (gap only when some shortcut is non-empty) and the arrow column, at least 60. The
// height is 2 plus every row's height. Separators add height but no width.
SIZE measure(const MenuView& v) {
    const HFONT font = style::dialog_font();
    int label = 0, shortcut = 0, height = 2;
    for (const Item& i : v.items) {
        height += row_height(i);
        if (i.separator()) continue;
        label = std::max(label, text_width(0, font, item_name(i.text)));
        shortcut = std::max(shortcut, text_width(0, font, shortcut_of(i.text)));
    }
    const int width = 2 + kMarkColumn + label + (shortcut ? kShortcutGap + shortcut : 0) + kArrowColumn;
    return SIZE{std::max(width, 60), height};
}

void draw_check(HDC dc, const RECT& row, COLORREF ink) {
    const int x = row.left + 4, y = (row.top + row.bottom) / 2;
    // The check is two strokes of 2x2 squares centred on the row's middle: three stepping
    // down-right, then five stepping up-right.
    for (int i = 0; i < 3; ++i) style::fill(dc, RECT{x + i, y + i - 1, x + i + 2, y + i + 1}, ink);
    for (int i = 0; i < 5; ++i) style::fill(dc, RECT{x + 3 + i, y + 1 - i, x + 5 + i, y + 3 - i}, ink);
}

void draw_arrow(HDC dc, const RECT& row, COLORREF ink) {
    // Four one-pixel columns, 7, 5, 3 and 1 pixels tall, form a right-pointing triangle in the
    // arrow column.
    const int x = row.right - kArrowColumn + 5, y = (row.top + row.bottom) / 2;
    for (int i = 0; i < 4; ++i) style::fill(dc, RECT{x + i, y - 3 + i, x + i + 1, y + 4 - i}, ink);
}

void paint_popup(HWND hwnd, HDC dc) {
    const PopupState* s = state_of<PopupState>(hwnd);
    RECT r;
    get_client_rect(hwnd, &r);
    // The client area is filled and framed before the state is checked, so a popup without a view
    // still shows an empty framed box.
    style::fill(dc, r, get_sys_color(COLOR_MENU));
    style::frame(dc, r, get_sys_color(COLOR_WINDOWFRAME));
    if (!s || !s->view) return;
    for (std::size_t i = 0; i < s->view->items.size(); ++i) {
        const Item& item = s->view->items[i];
        const RECT row = row_rect(*s->view, i, r.right);
        if (item.separator()) {
            const int mid = (row.top + row.bottom) / 2;
            style::fill(dc, RECT{row.left + 2, mid, row.right - 2, mid + 1}, get_sys_color(COLOR_BTNSHADOW));
            continue;
        }
        // A grayed item is never highlighted, even when hot, and its text stays gray.
        const bool hot = int(i) == s->hot && !item.grayed();
        if (hot) style::fill(dc, row, get_sys_color(COLOR_HIGHLIGHT));
        const COLORREF ink = item.grayed() ? get_sys_color(COLOR_GRAYTEXT)
                             : hot         ? get_sys_color(COLOR_HIGHLIGHTTEXT)
                                           : get_sys_color(COLOR_MENUTEXT);
        if (item.flags & MF_CHECKED) draw_check(dc, row, ink);
        // Label and shortcut share one rectangle, left- and right-aligned in it; DT_NOPREFIX
        // because item_name has already taken out the & marks.
        const RECT text{row.left + kMarkColumn, row.top, row.right - kArrowColumn, row.bottom};
        const UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        style::draw_label(dc, item_name(item.text), text, DT_LEFT | format, ink);
        style::draw_label(dc, shortcut_of(item.text), text, DT_RIGHT | format, ink);
        if (item.sub) draw_arrow(dc, row, ink);
    }
}

// While run is tracking, mouse and key messages are consumed by the loop and never dispatched, so
// this procedure only paints, reports and reacts to rotation.
LRESULT popup_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            style::paint_window(hwnd, paint_popup);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased; paint_popup fills the whole client area itself.
            return 1;
        case WM_SETTINGCHANGE:
            // Placed for the screen as it was, the menu closes as the screen turns, as if
            // dismissed (the tracking loop takes a command to its window as the choice).
            if (wparam == SETTINGCHANGE_ORIENTATION) post_message(hwnd, WM_COMMAND, 0, 0);
            return 0;
        // Reports each non-separator item of this level as `item "<name>"` plus " grayed" and "
        // checked" as they apply; submenus are not descended. Returns 0 when there is no state,
        // view or output.
        case kInspect: {
            const PopupState* s = state_of<PopupState>(hwnd);
            auto* out = reinterpret_cast<Inspection*>(lparam);
            if (!s || !s->view || !out) return 0;
            for (const Item& i : s->view->items) {
                if (i.separator()) continue;
                std::string line = "item " + controls::quoted(item_name(i.text));
                if (i.grayed()) line += " grayed";
                if (i.flags & MF_CHECKED) line += " checked";
                out->lines.push_back(line);
            }
            return 1;
        }
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

// The inspection hook of the control class; it goes through the window procedure so the lines are
// built from the window's own state.
void inspect_popup(HWND hwnd, Inspection& out) { send_message(hwnd, kInspect, 0, LPARAM(&out)); }

// Every enabled command of `v` with its path ("Parent>Child"), depth first.
void name_commands(const MenuView& v, const std::u16string& prefix, std::vector<std::pair<int, std::u16string>>& out) {
    // A submenu item never appears itself: its name and ">" join the prefix for its children. A
    // File submenu holding Save with id 7 yields (7, "File>Save"). Grayed leaves and separators
    // are left out.
    for (const Item& i : v.items) {
        if (i.sub)
            name_commands(*i.sub, prefix + item_name(i.text) + u">", out);
        else if (i.pickable())
            out.emplace_back(int(i.id), prefix + item_name(i.text));
    }
}

// One open menu: its levels on the screen, outermost first, and what the stylus and
// the keys do to them.
class Tracker {
public:
    // The screen size is read once; a rotation during tracking does not re-lay out the levels but
    // closes the menu through WM_SETTINGCHANGE.
    Tracker(std::shared_ptr<const MenuView> view, HWND owner) : owner_(owner) {
        root_ = std::move(view);
        screen_ = SIZE{get_system_metrics(SM_CXSCREEN), get_system_metrics(SM_CYSCREEN)};
    }

    // Shows the outermost level at (x, y) placed by `flags`; false when it cannot.
    bool open(int x, int y, UINT flags) {
        // The alignment flags move the anchor: TPM_RIGHTALIGN puts the right edge at x, so x=200
        // with width 80 places the left edge at 120; with no flag (x, y) is the top-left corner.
        // add_level then clamps to the screen.
        const SIZE size = measure(*root_);
        if (flags & TPM_RIGHTALIGN)
            x -= size.cx;
        else if (flags & TPM_CENTERALIGN)
            x -= size.cx / 2;
        if (flags & TPM_BOTTOMALIGN)
            y -= size.cy;
        else if (flags & TPM_VCENTERALIGN)
            y -= size.cy / 2;
        return add_level(root_, x, y, size);
    }

    // Valid only after open has succeeded; levels_ is never emptied before close.
    HWND outer() const { return levels_.front().hwnd; }

    // Runs the calling thread's messages until a choice; the chosen command, 0 for none.
    int run() {
        // Capture on the outer level makes stylus messages arrive even outside every level, which
        // is how a tap outside is seen.
        set_capture(outer());
        while (!chosen_) {
            MSG msg;
            const BOOL got = get_message(&msg, 0, 0, 0);
            // 0 means WM_QUIT was taken, so it is posted again for the application's own loop; 0
            // and -1 alike end tracking with no choice.
            if (got <= 0) {
                if (got == 0) post_quit_message(int(msg.wParam));  // for the loop outside
                chosen_ = 0;
            } else if (msg.message == WM_COMMAND && level_of(msg.hwnd) >= 0) {
                chosen_ = int(LOWORD(msg.wParam));  // the responder's answer
            } else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                // Mouse and key messages stop here and are not dispatched, so neither the popups
                // nor the owner see them; of the keys only WM_KEYDOWN acts.
                stylus(msg);
            } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                if (msg.message == WM_KEYDOWN) key(BYTE(msg.wParam));
            } else {
                translate_message(&msg);
                dispatch_message(&msg);
            }
            // If something dispatched destroyed the outer popup, tracking ends as dismissed.
            if (!is_window(outer())) chosen_ = 0;
        }
        // Released only if the outer popup still holds the capture, so a capture taken by another
        // window meanwhile is left alone.
        if (get_capture() == outer()) release_capture();
        return *chosen_;
    }

    // Destroys the levels innermost first. Called after run, so close_waiting is still keyed by a
    // live outer window.
    void close() {
        while (!levels_.empty()) close_last();
    }

private:
    struct Level {
        HWND hwnd;
        std::shared_ptr<const MenuView> view;
        // Cached when the level is made; hit and open_sub use it instead of asking the window.
        RECT rect;  // screen
    };

    // The clamps keep the whole popup on the screen; one larger than the screen is pinned at 0. A
    // window without PopupState counts as not made: false, and no level is added. WS_EX_NOACTIVATE
    // with SW_SHOWNA leaves activation with the owner.
    bool add_level(std::shared_ptr<const MenuView> view, int x, int y, SIZE size) {
        x = std::clamp(x, 0, std::max(0, int(screen_.cx - size.cx)));
        y = std::clamp(y, 0, std::max(0, int(screen_.cy - size.cy)));
        const HWND hwnd = create_window_ex(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kPopupClass, u"",
                                           WS_POPUP, x, y, size.cx, size.cy, owner_, 0, 0, nullptr);
        PopupState* s = state_of<PopupState>(hwnd);
        if (!s) return false;
        s->view = view;
        levels_.push_back(Level{hwnd, std::move(view), RECT{x, y, x + size.cx, y + size.cy}});
        show_window(hwnd, SW_SHOWNA);
        return true;
    }

    void close_last() {
        destroy_window(levels_.back().hwnd);
        levels_.pop_back();
    }

    int level_of(HWND hwnd) const {
        for (std::size_t i = 0; i < levels_.size(); ++i)
            if (levels_[i].hwnd == hwnd) return int(i);
        return -1;
    }

    // The submenu of item `index` of the innermost level, beside it.
    void open_sub(std::size_t index) {
        // The submenu overlaps the right edge of its level by 2 pixels, top aligned with the
        // item's row; if it would run off the screen it flips to the left. A level spanning 100 to
        // 180 with a 90-wide submenu on a 240-wide screen: 178+90 > 240, so x = 100-90+2 = 12.
        // Empty submenus are not opened.
        const Level& l = levels_.back();
        const std::shared_ptr<const MenuView> sub = l.view->items[index].sub;
        if (!sub || sub->items.empty()) return;
        const SIZE size = measure(*sub);
        const RECT row = row_rect(*l.view, index, l.rect.right - l.rect.left);
        int x = l.rect.right - 2;
        if (x + size.cx > screen_.cx) x = l.rect.left - size.cx + 2;
        add_level(sub, x, l.rect.top + row.top - 1, size);
    }

    // Repaints only on a real change, so moves over the same row cause no redraw.
    void set_hot(std::size_t level, int index) {
        PopupState* s = state_of<PopupState>(levels_[level].hwnd);
        if (!s || s->hot == index) return;
        s->hot = index;
        invalidate_rect(levels_[level].hwnd, nullptr, FALSE);
    }

    // The highlighted item of the innermost level, the one the keys act on.
    int hot() const {
        const PopupState* s = state_of<PopupState>(levels_.back().hwnd);
        return s ? s->hot : -1;
    }

    // Acts on item `index` of the innermost level: opens its submenu or chooses it.
    void choose(int index) {
        // Out-of-range indexes, -1 included, are ignored; a grayed leaf does nothing and the menu
        // stays open.
        const auto& items = levels_.back().view->items;
        if (index < 0 || std::size_t(index) >= items.size()) return;
        const Item& item = items[std::size_t(index)];
        if (item.sub)
            open_sub(std::size_t(index));
        else if (item.pickable())
            chosen_ = int(item.id);
    }

    // The innermost level under the screen point and its item there (-1: none).
    std::pair<int, int> hit(POINT p) const {
        // Searched innermost first, because a submenu may overlap its parent. A point inside a
        // level but on no row, or on a separator, gives that level with -1.
        for (int l = int(levels_.size()) - 1; l >= 0; --l) {
            const Level& level = levels_[std::size_t(l)];
            const RECT& r = level.rect;
            if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
            for (std::size_t i = 0; i < level.view->items.size(); ++i) {
                const RECT row = row_rect(*level.view, i, r.right - r.left);
                if (p.y - r.top >= row.top && p.y - r.top < row.bottom)
                    return {l, level.view->items[i].separator() ? -1 : int(i)};
            }
            return {l, -1};
        }
        return {-1, -1};
    }

    void stylus(const MSG& msg) {
        // Coordinates are relative to the window that received the message (often the capturing
        // outer level), so they are made screen coordinates before the hit test.
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        client_to_screen(msg.hwnd, &p);
        const auto [level, index] = hit(p);
        switch (msg.message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                // A tap closes every level deeper than the tapped one, highlights the row and
                // opens its submenu at once; a tap outside every level dismisses the menu.
                down_ = true;
                if (level < 0) {
                    chosen_ = 0;  // a tap outside
                    return;
                }
                while (int(levels_.size()) > level + 1) close_last();
                set_hot(std::size_t(level), index);
                if (index >= 0 && levels_.back().view->items[std::size_t(index)].sub) open_sub(std::size_t(index));
                return;
            case WM_MOUSEMOVE:
                // Dragging moves the highlight only within the innermost level; sliding over a
                // parent level changes nothing.
                if (down_ && level >= 0 && level + 1 == int(levels_.size())) set_hot(std::size_t(level), index);
                return;
            case WM_LBUTTONUP:
                // The lift of the touch that opened the menu leaves it open.
                if (!std::exchange(down_, false)) return;
                if (level >= 0 && level + 1 == int(levels_.size()) && index >= 0 &&
                    !levels_.back().view->items[std::size_t(index)].sub)
                    choose(index);
                return;
            default:
                return;
        }
    }

    // The next item of the innermost level from `from` in direction `step` that is
    // neither a separator nor grey, wrapping; -1 when there is none.
    int next_item(int from, int step) const {
        const auto& items = levels_.back().view->items;
        const int n = int(items.size());
        for (int k = 1; k <= n; ++k) {
            // With from=-1 the walk starts just before the first item going down, or just after
            // the last going up. Adding 2n keeps the operand non-negative: n=4, from=0, step=-1,
            // k=1 gives (0-1+8)%4 = 3, wrapping to the last item.
            const int i = ((from < 0 ? (step > 0 ? -1 : n) : from) + step * k + 2 * n) % n;
            if (items[std::size_t(i)].pickable()) return i;
        }
        return -1;
    }

    void key(BYTE vk) {
        switch (vk) {
            // Escape backs out one level and dismisses only from the outermost; Left only backs
            // out.
            case VK_ESCAPE:
                if (levels_.size() > 1)
                    close_last();
                else
                    chosen_ = 0;
                return;
            case VK_LEFT:
                if (levels_.size() > 1) close_last();
                return;
            case VK_UP:
            case VK_DOWN:
                // When no item is pickable next_item gives -1 and the highlight is cleared.
                set_hot(levels_.size() - 1, next_item(hot(), vk == VK_DOWN ? 1 : -1));
                return;
            case VK_RIGHT:
            case VK_RETURN: {
                const int h = hot();
                if (h < 0) return;
                // Right only opens submenus, Return also chooses leaves; when a submenu opened,
                // its first pickable item becomes hot.
                if (vk == VK_RIGHT && !levels_.back().view->items[std::size_t(h)].sub) return;
                const std::size_t before = levels_.size();
                choose(h);
                if (levels_.size() > before) set_hot(levels_.size() - 1, next_item(-1, 1));
                return;
            }
            default:
                return;
        }
    }

    HWND owner_;
    SIZE screen_;
    std::shared_ptr<const MenuView> root_;
    std::vector<Level> levels_;
    bool down_ = false;  // a touch went down while the menu was open
    // Empty while tracking; then the chosen id, or 0 when dismissed. run loops until it holds a
    // value.
    std::optional<int> chosen_;
};

}  // namespace

const ControlClass& popup_menu_class() {
    // Built once on first use: the class name, the procedure, the PopupState factory and the
    // inspection hook.
    static const ControlClass c{kPopupClass, 0, popup_proc, make_state<PopupState>, inspect_popup};
    return c;
}

}  // namespace controls

BOOL track_popup_menu_ex(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS*) {
    // FALSE outside a thread context, for a handle that is no menu or an empty menu, and when the
    // popup cannot be made.
    auto c = thread_ctx();
    if (!c) return FALSE;
    std::shared_ptr<const controls::MenuView> view;
    HWND top = 0;
    {
        // The menu is copied under the device lock, so tracking holds no lock and later edits to
        // the menu do not show; the owner is mapped to its top-level window, else the popup has no
        // owner.
        Lock lk(c->core.mu);
        view = controls::view_menu(c->area.device.area<controls::MenuArea>(), menu);
        if (Window* w = c->area.find(owner)) top = c->area.top_level_of(w)->hwnd;
    }
    if (!view || view->items.empty()) return FALSE;

    controls::Tracker tracker(view, top);
    if (!tracker.open(x, y, flags)) return FALSE;
    // The top-level item names joined by "|", e.g. "Open|Save", quoted as the trace details.
    std::string items;
    for (const auto& i : view->items)
        if (!i.separator()) items += (items.empty() ? "" : "|") + to_utf8(controls::item_name(i.text));
    const std::string details = "\"" + items + "\"";
    {
        // The popup is registered as a wait for the responder, with 0 "-" for dismissal plus every
        // enabled command by path. If open_waiting yields an answer at once, it is posted to the
        // outer popup, where run takes it as the choice.
        Waiting w;
        w.hwnd = tracker.outer();
        w.pid = c->pid();
        w.kind = "popup-menu";
        w.text = from_utf8(items);
        w.choices = {{0, u"-"}};  // dismissed, when nobody answers
        controls::name_commands(*view, u"", w.choices);
        w.quoted = true;
        Lock lk(c->core.mu);
        if (auto due = open_waiting(c->area, std::move(w)))
            post_locked(*c, tracker.outer(), WM_COMMAND, MAKEWPARAM(WORD(*due), 0), 0);
    }
    const int chosen = tracker.run();
    {
        Lock lk(c->core.mu);
        // The wait is closed before the windows are destroyed.
        close_waiting(*c, tracker.outer(), details, chosen);
    }
    tracker.close();
    // With TPM_RETURNCMD the id (0 for none) is returned and nothing is posted; otherwise the
    // given owner, not its top-level window, gets WM_COMMAND and the result says whether anything
    // was chosen.
    if (flags & TPM_RETURNCMD) return chosen;
    if (chosen && owner) post_message(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
    return chosen != 0;
}

}  // namespace ce
