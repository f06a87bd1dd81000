// SysListView32 through taps, keys and its messages: what its dialog is told, in
// order, what it answers, how it reads back as text and how it looks.
#include <cstdlib>

#include "ce/screenshot.h"
#include "controls_fixture.h"

namespace ctltest {
namespace {

constexpr int kList = 40;
const std::string kChanged = "notify 40 " + std::to_string(int(LVN_ITEMCHANGED));
const std::string kActivate = "notify 40 " + std::to_string(int(LVN_ITEMACTIVATE));

// The test dialog's procedure with what a list's parent does besides: it answers
// LVN_GETDISPINFO with "cb <row>.<subitem>" and the row's number as its image, and
// destroys a list whose user data is set when the list tells it of a change; it notes
// the context menus asked of it.
BOOL list_parent_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        if (header->code == LVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(l);
            const std::u16string text = u"cb " + from_utf8(std::to_string(info->item.iItem) + "." +
                                                           std::to_string(info->item.iSubItem));
            if ((info->item.mask & LVIF_TEXT) && info->item.cchTextMax > int(text.size()))
                std::copy(text.c_str(), text.c_str() + text.size() + 1, info->item.pszText);
            if (info->item.mask & LVIF_IMAGE) info->item.iImage = info->item.iItem;
        }
        if (header->code == LVN_ITEMCHANGED && get_window_long(header->hwndFrom, GWL_USERDATA))
            destroy_window(header->hwndFrom);
    }
    if (m == WM_CONTEXTMENU)
        if (auto* notes = reinterpret_cast<Notes*>(get_window_long(h, DWL_USER)))
            notes->add("context menu " + std::to_string(get_dlg_ctrl_id(HWND(w))) + " " + std::to_string(l));
    return noting_proc(h, m, w, l);
}

class ListTest : public ControlsTest {
protected:
    // A dialog with one list view of `style` and `extended` styles, two columns.
    void open_list(DWORD style, DWORD extended, int rows = 0) {
        DialogTemplate t;
        t.cx = 160;
        t.cy = 200;
        t.items = {item_of(WC_LISTVIEW, u"", kList, WS_BORDER | WS_TABSTOP | style, 4, 150, 100),
                   item_of(WC_BUTTON, u"OK", IDOK, WS_TABSTOP, 180, 40, 14)};
        pid_ = spawn([this, t] { dialog_box_indirect_param(0, &t, 0, list_parent_proc, LPARAM(&notes_)); });
        device().wait_idle();
        send(kList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(extended));
        column(0, u"Name", 120);
        column(1, u"Size", 60);
        for (int i = 0; i < rows; ++i) add(u"row " + from_utf8(std::to_string(i)), u"", 99);
    }
    void column(int index, const char16_t* text, int width) {
        LVCOLUMN c;
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.pszText = const_cast<char16_t*>(text);
        c.cx = width;
        send(kList, LVM_INSERTCOLUMN, WPARAM(index), reinterpret_cast<LPARAM>(&c));
    }
    // Inserts a row at `at` with `text` (LPSTR_TEXTCALLBACK: the parent's), its value
    // and a second column; its index.
    int add(std::u16string text, std::u16string size, int at, LPARAM param = 0, char16_t* own = nullptr) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = own ? own : text.data();
        item.lParam = param;
        const int index = int(send(kList, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        item.iSubItem = 1;
        item.pszText = size.data();
        send(kList, LVM_SETITEMTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return index;
    }
    UINT state(int row, UINT mask = ~0u) { return UINT(send(kList, LVM_GETITEMSTATE, WPARAM(row), LPARAM(mask))); }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& line : ui_driver::dump(device(), notes_.dialog))
            if (line.find("row ") != std::string::npos || line.find("column ") != std::string::npos)
                out.push_back(line.substr(line.find_first_not_of(' ')));
        return out;
    }
    // The list's small images: two `size`-pixel icons, red then green, each inside a
    // see-through margin of `margin` pixels, given in turn to the first `rows` rows.
    void give_two_icons(int size, int margin, int rows) {
        send(kList, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(two_icons(size, margin)));
        for (int row = 0; row < rows; ++row) {
            LVITEM item;
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            item.iImage = row % 2;
            send(kList, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    HIMAGELIST two_icons(int size, int margin) {
        HostScope scope(device());
        const HIMAGELIST icons = image_list_create(size, size, ILC_MASK, 0, 1);
        for (COLORREF c : {RGB(200, 0, 0), RGB(0, 140, 0)}) {
            const HDC screen = get_dc(0);
            const HDC dc = create_compatible_dc(screen);
            const HBITMAP bits = create_compatible_bitmap(screen, size, size);
            const HGDIOBJ old = select_object(dc, bits);
            style::fill(dc, RECT{0, 0, size, size}, RGB(255, 0, 255));
            style::fill(dc, RECT{margin, margin, size - margin, size - margin}, c);
            select_object(dc, old);
            image_list_add_masked(icons, bits, RGB(255, 0, 255));
            delete_object(bits);
            delete_dc(dc);
            release_dc(0, screen);
        }
        return icons;
    }
    // Row `row`'s part `part` (LVIR_*), list client coordinates.
    RECT row_rect(int row, int part) {
        RECT r{part, 0, 0, 0};
        send(kList, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The stylus down at `down`, moved to `move`, lifted there (list client coordinates).
    void drag(POINT down, POINT move) {
        POINT a = down, b = move;
        {
            HostScope scope(device());
            client_to_screen(item(kList), &a);
            client_to_screen(item(kList), &b);
        }
        auto event = [&](DWORD flags, POINT p) {
            {
                HostScope scope(device());
                mouse_event(MOUSEEVENTF_ABSOLUTE | flags, DWORD(p.x) * (65535 / 240), DWORD(p.y) * (65535 / 320), 0, 0);
            }
            device().wait_idle();
        };
        event(MOUSEEVENTF_LEFTDOWN, a);
        event(MOUSEEVENTF_MOVE, b);
        event(MOUSEEVENTF_LEFTUP, b);
    }
};

TEST_F(ListTest, ACheckBoxFlipsOnATapAndOnSpaceAndTheScreenReadsItBack) {
    open_list(LVS_REPORT | LVS_SHOWSELALWAYS, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    add(u"Calendar", u"12 K", 0);
    add(u"Notes", u"3 K", 1);
    notes();
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"column 0 \"Name\" 120", "column 1 \"Size\" 60",
                                        "row 0 \"Calendar\" \"12 K\" unchecked", "row 1 \"Notes\" \"3 K\" unchecked"}));
    ASSERT_TRUE(ui_driver::set_row_check(device(), item(kList), u"Notes", true));
    EXPECT_EQ(notes("notify"), std::vector<std::string>{kChanged});
    EXPECT_EQ(state(1, LVIS_STATEIMAGEMASK | LVIS_SELECTED), INDEXTOSTATEIMAGEMASK(2));  // a box tap selects nothing
    EXPECT_TRUE(ui_driver::set_row_check(device(), item(kList), u"1", true));            // already on
    EXPECT_TRUE(notes("notify").empty());

    ASSERT_TRUE(ui_driver::select_row(device(), item(kList), 1));
    notes();
    key(VK_SPACE);
    EXPECT_EQ(notes("notify"), std::vector<std::string>{kChanged});
    EXPECT_EQ(rows().back(), "row 1 \"Notes\" \"3 K\" selected unchecked");
    key(VK_UP);  // the selection follows the arrows
    EXPECT_EQ(rows()[2], "row 0 \"Calendar\" \"12 K\" selected unchecked");

    EXPECT_FALSE(ui_driver::set_row_check(device(), item(kList), u"Missing", true));
    send(kList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0);
    EXPECT_EQ(rows().back(), "row 1 \"Notes\" \"3 K\"");
}

TEST_F(ListTest, ATapSelectsAndActivatesAsTheListIsSetUp) {
    struct Case {
        DWORD extended;
        int taps;
        std::vector<std::string> told;
    };
    // A tap focuses and selects the row (one change), after the first row lost both.
    const std::vector<Case> cases = {
        {LVS_EX_ONECLICKACTIVATE, 1, {kChanged, kChanged, kActivate}},
        {0, 1, {kChanged, kChanged}},
        {0, 2, {kChanged, kChanged, kActivate}},  // a double tap activates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extended);
        SCOPED_TRACE(c.taps);
        open_list(LVS_REPORT | LVS_SINGLESEL, c.extended, 3);
        LVITEM first;
        first.state = first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        send(kList, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
        EXPECT_EQ(notes("notify"), std::vector<std::string>{kChanged});  // a message's change is told too
        for (int i = 0; i < c.taps; ++i) ui_driver::select_row(device(), item(kList), 2);
        EXPECT_EQ(notes("notify"), c.told);
        EXPECT_EQ(send(kList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
        EXPECT_EQ(send(kList, LVM_GETSELECTEDCOUNT), 1);
        key(VK_ESCAPE);
        device().wait_process(pid_);
        notes();
    }
}

TEST_F(ListTest, MessagesAnswerAndWhatIsNotThereChangesNothing) {
    open_list(LVS_REPORT, 0);
    add(u"Calendar", u"12 K", 0, 7);
    add(u"Notes", u"3 K", 5, 8);  // past the end: appended
    notes();
    const auto before = rows();
    LVITEM lv;
    lv.mask = LVIF_TEXT | LVIF_STATE;
    lv.iItem = 2;
    lv.state = lv.stateMask = LVIS_SELECTED;
    char16_t text[8] = u"######";
    lv.pszText = text;
    lv.cchTextMax = 4;
    LVFINDINFO find;
    find.flags = LVFI_STRING;
    find.psz = u"Notes";
    const struct {
        UINT message;
        WPARAM w;
        LPARAM l;
        LRESULT answer;
    } missing[] = {
        {LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&lv), FALSE},
        {LVM_GETITEMSTATE, 2, LVIS_SELECTED, 0},
        {LVM_SETITEMTEXT, 2, reinterpret_cast<LPARAM>(&lv), FALSE},
        {LVM_GETITEMTEXT, 2, reinterpret_cast<LPARAM>(&lv), 0},
        {LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&lv), FALSE},
        {LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&lv), FALSE},
        {LVM_DELETEITEM, 2, 0, FALSE},
        {LVM_DELETEITEM, WPARAM(-1), 0, FALSE},
        {LVM_ENSUREVISIBLE, 2, 0, FALSE},
        {LVM_DELETECOLUMN, 2, 0, FALSE},
        {LVM_GETNEXTITEM, 2, LVNI_ALL, -1},
        {LVM_FINDITEM, 2, reinterpret_cast<LPARAM>(&find), -1},
        {LVM_INSERTITEM, 0, 0, -1},
    };
    for (const auto& m : missing) EXPECT_EQ(send(kList, m.message, m.w, m.l), m.answer) << m.message;
    EXPECT_EQ(std::u16string(text), u"######");
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(notes("notify").empty());

    // A text reply fits the caller's count with its terminator.
    lv.iSubItem = 0;
    EXPECT_EQ(send(kList, LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&lv)), 3);
    EXPECT_EQ(std::u16string(text), u"Cal");
    EXPECT_EQ(text[4], u'#');
    lv.mask = LVIF_PARAM | LVIF_STATE;
    lv.iItem = 1;
    lv.stateMask = LVIS_SELECTED;
    EXPECT_EQ(send(kList, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&lv)), TRUE);
    EXPECT_EQ(lv.lParam, 8);
    EXPECT_EQ(lv.state, 0u);

    // A request for a context menu (a keyboard's, as the action kind asks) reaches the parent.
    send(kList, WM_CONTEXTMENU, WPARAM(item(kList)), -1);
    EXPECT_EQ(notes(), std::vector<std::string>{"context menu 40 -1"});

    // Image lists come and go; 0 detaches.
    HostScope scope(device());
    const HIMAGELIST icons = image_list_create(16, 16, ILC_MASK, 0, 1);
    EXPECT_EQ(send(kList, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(icons)), 0);
    EXPECT_EQ(send(kList, LVM_SETIMAGELIST, LVSIL_SMALL, 0), LRESULT(icons));
    EXPECT_EQ(send(kList, LVM_GETIMAGELIST, LVSIL_SMALL), 0);
    image_list_destroy(icons);
}

int by_param_down(LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : a > b ? -1 : 0; }
int always_before(LPARAM, LPARAM, LPARAM) { return -1; }

TEST_F(ListTest, SortedInsertsFindingAndSortingGoByTheLocalesOrder) {
    open_list(LVS_REPORT | LVS_SORTASCENDING | LVS_NOCOLUMNHEADER, 0);
    for (auto [text, param] : {std::pair{u"Notes", 1}, {u"*Notes", 2}, {u"apps", 3}, {u"2 Go", 4}})
        add(text, u"", 0, param);
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& r : rows())
            if (r.rfind("row", 0) == 0) out.push_back(r.substr(6, r.find('"', 7) - 5));
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"\"*Notes\"", "\"2 Go\"", "\"apps\"", "\"Notes\""}));
    // Values stay with their rows.
    auto param_of = [&](int row) {
        LVITEM item;
        item.mask = LVIF_PARAM;
        item.iItem = row;
        send(kList, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        return item.lParam;
    };
    EXPECT_EQ(param_of(0), 2);
    EXPECT_EQ(param_of(3), 1);

    const struct {
        UINT flags;
        const char16_t* text;
        LPARAM param;
        int start;
        LRESULT found;
    } finds[] = {
        {LVFI_STRING, u"notes", 0, -1, 3},
        {LVFI_STRING, u"NOTE", 0, -1, -1},
        {LVFI_PARTIAL | LVFI_STRING, u"AP", 0, -1, 2},
        {LVFI_STRING, u"*notes", 0, 0, -1},             // the search starts after `start`
        {LVFI_STRING | LVFI_WRAP, u"*notes", 0, 0, 0},  // ... and comes round with LVFI_WRAP
        {LVFI_PARAM, nullptr, 3, -1, 2},
    };
    for (const auto& f : finds) {
        LVFINDINFO find;
        find.flags = f.flags;
        find.psz = f.text;
        find.lParam = f.param;
        EXPECT_EQ(send(kList, LVM_FINDITEM, WPARAM(f.start), reinterpret_cast<LPARAM>(&find)), f.found)
            << to_utf8(f.text ? f.text : u"") << " " << f.flags;
    }

    EXPECT_EQ(send(kList, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&by_param_down)), TRUE);
    EXPECT_EQ(texts(), (std::vector<std::string>{"\"2 Go\"", "\"apps\"", "\"*Notes\"", "\"Notes\""}));
    // A comparison that contradicts itself leaves every row in place, in some order.
    EXPECT_EQ(send(kList, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&always_before)), TRUE);
    EXPECT_EQ(send(kList, LVM_GETITEMCOUNT), 4);
}

TEST_F(ListTest, CallbacksAreAskedAndAListDestroyedInItsNotificationIsLeftAloneWithItsImagesFreed) {
    open_list(LVS_REPORT | LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    add(u"", u"", 0, 0, LPSTR_TEXTCALLBACK);
    add(u"Plain", u"", 1);
    LVITEM lv;
    lv.mask = LVIF_IMAGE;
    lv.iImage = I_IMAGECALLBACK;
    send(kList, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&lv));
    lv.iItem = 1;
    lv.iImage = 5;
    send(kList, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&lv));
    EXPECT_EQ(rows()[2], "row 0 \"cb 0.0\" \"\"");
    lv.iItem = 1;  // the parent is not asked for what the row keeps
    send(kList, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&lv));
    EXPECT_EQ(lv.iImage, 5);
    lv.iItem = 0;
    send(kList, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&lv));
    EXPECT_EQ(lv.iImage, 0);  // the parent's answer: the row's number

    HIMAGELIST icons = 0;
    {
        HostScope scope(device());
        set_window_long(item(kList), GWL_USERDATA, 1);
        icons = image_list_create(16, 16, ILC_MASK, 0, 1);
    }
    send(kList, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(icons));
    const HWND list = item(kList);
    notes();
    ui_driver::select_row(device(), list, 1);
    auto told = notes("notify");
    std::erase(told, "notify 40 " + std::to_string(int(LVN_GETDISPINFO)));  // painting asks too
    EXPECT_EQ(told, std::vector<std::string>{kChanged});                    // nothing after the first change
    HostScope scope(device());
    EXPECT_FALSE(is_window(list));
    EXPECT_FALSE(image_list_get_icon_size(icons, nullptr, nullptr));  // not shared: gone with the list
}

TEST_F(ListTest, TheScrollBarScrollsAndARowIsScrolledIntoViewBeforeItIsTapped) {
    open_list(LVS_REPORT, 0, 30);
    const int page = int(send(kList, LVM_GETCOUNTPERPAGE));
    ASSERT_GT(page, 3);
    ASSERT_LT(page, 30);
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), 0);
    ASSERT_TRUE(ui_driver::select_row(device(), item(kList), 25));
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), 26 - page);
    EXPECT_EQ(state(25, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);

    RECT r;
    {
        HostScope scope(device());
        get_client_rect(item(kList), &r);
    }
    const LONG bar = r.right - 7;
    drag(POINT{bar, r.bottom - 5}, POINT{bar, r.bottom - 5});  // the down arrow: one row on
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), 27 - page);
    drag(POINT{bar, r.bottom - 30}, POINT{bar, r.bottom});  // the box dragged to the end
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), 30 - page);
    drag(POINT{bar, r.bottom - 30}, POINT{bar, 0});  // the box dragged to the top
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), 0);
    drag(POINT{bar, r.bottom - 20}, POINT{bar, r.bottom - 20});  // the track below the box: a page on
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), page);
    drag(POINT{bar, 24}, POINT{bar, 24});  // the up arrow
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), page - 1);

    // Grown, the list shows as many rows as now fit, the last at the bottom.
    ui_driver::select_row(device(), item(kList), 29);
    {
        HostScope scope(device());
        move_window(item(kList), 6, 6, r.right, r.bottom + 4 * 17, TRUE);
    }
    device().wait_idle();
    EXPECT_EQ(send(kList, LVM_GETTOPINDEX), 30 - int(send(kList, LVM_GETCOUNTPERPAGE)));
    EXPECT_EQ(send(kList, LVM_GETCOUNTPERPAGE), page + 4);
}

TEST_F(ListTest, ASmallIconViewLaysItsItemsOutAcrossLineAfterLine) {
    open_list(LVS_SMALLICON, 0, 40);
    auto rect = [&](int index) {
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        send(kList, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    const RECT first = rect(0), second = rect(1);
    EXPECT_EQ(second.top, first.top);
    EXPECT_EQ(second.left, first.right);
    int across = 1;
    while (rect(across).top == first.top) ++across;
    ASSERT_GE(across, 2);
    EXPECT_EQ(rect(across).left, first.left);  // the next line starts at the left again
    EXPECT_EQ(rect(across).top, first.bottom);
    const int page = int(send(kList, LVM_GETCOUNTPERPAGE));
    EXPECT_EQ(page % across, 0);  // whole lines
    ASSERT_LT(page, 40);

    LVHITTESTINFO hit;
    hit.pt = POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    EXPECT_EQ(send(kList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);

    // Arrows: left and right step along a line, up and down go a line.
    ASSERT_TRUE(ui_driver::select_row(device(), item(kList), 0));
    const auto focused = [&] { return int(send(kList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)); };
    key(VK_RIGHT);
    EXPECT_EQ(focused(), 1);
    key(VK_DOWN);
    EXPECT_EQ(focused(), 1 + across);
    key(VK_LEFT);
    EXPECT_EQ(focused(), across);
    // The last item scrolled into view: the top is the start of a line.
    key(VK_END);
    const int top = int(send(kList, LVM_GETTOPINDEX));
    EXPECT_EQ(top % across, 0);
    EXPECT_GT(top + page, 39);
    EXPECT_LE(top, 39);
    shot("small_icon_list.png");
}

TEST_F(ListTest, AListWithIconsCheckBoxesAndAScrollBarLooksRight) {
    open_list(LVS_REPORT | LVS_SHOWSELALWAYS, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, 12);
    give_two_icons(16, 3, 12);
    for (int row = 0; row < 12; ++row) {
        LVITEM item;
        item.iSubItem = 1;
        std::u16string size = from_utf8(std::to_string(row * 3) + " K");
        item.pszText = size.data();
        send(kList, LVM_SETITEMTEXT, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    }
    ui_driver::set_row_check(device(), item(kList), u"1", true);
    ui_driver::set_row_check(device(), item(kList), u"2", true);
    ui_driver::select_row(device(), item(kList), 2);
    device().wait_idle();
    if (const char* dir = std::getenv("KL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(save_screenshot(device(), std::filesystem::path(dir) / "list-view.png"));
    }
    const ScreenCapture s = capture_screen(device());
    RECT r, icon[2];
    {
        HostScope scope(device());
        get_window_rect(item(kList), &r);
        for (int row = 0; row < 2; ++row) {
            icon[row].left = LVIR_ICON;
            send_message(item(kList), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&icon[row]));
        }
    }
    // The first row's icon is red, the second's green.
    EXPECT_EQ(s.at(r.left + icon[0].left + 8, r.top + icon[0].top + 8), 0xC80000u);
    EXPECT_EQ(s.at(r.left + icon[1].left + 8, r.top + icon[1].top + 8), 0x008C00u);
}

TEST_F(ListTest, RowsAreTallAndWideEnoughForTheirIcons) {
    open_list(LVS_REPORT, 0, 3);
    const RECT plain = row_rect(0, LVIR_BOUNDS);
    // Icons taller than a line of text make every line taller; each icon stays in its row.
    give_two_icons(24, 0, 3);
    device().wait_idle();
    const RECT first = row_rect(0, LVIR_BOUNDS), second = row_rect(1, LVIR_BOUNDS);
    const RECT icon = row_rect(0, LVIR_ICON), label = row_rect(0, LVIR_LABEL);
    EXPECT_EQ(first.top, plain.top);
    EXPECT_EQ(first.bottom - first.top, 25);
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(icon.right - icon.left, 24);
    EXPECT_EQ(label.left, icon.right);

    const ScreenCapture s = capture_screen(device());
    RECT r;
    {
        HostScope scope(device());
        get_window_rect(item(kList), &r);
    }
    // The first icon's last line is still red, inside its own row; the row below starts green.
    EXPECT_EQ(s.at(r.left + icon.left + 20, r.top + first.top + 23), 0xC80000u);
    EXPECT_EQ(s.at(r.left + icon.left + 20, r.top + second.top), 0x008C00u);
    LVHITTESTINFO hit;
    hit.pt = POINT{icon.left + 20, first.top + 20};
    EXPECT_EQ(send(kList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    EXPECT_EQ(hit.flags, UINT(LVHT_ONITEMICON));
    shot("list_tall_icons.png");
}

}  // namespace
}  // namespace ctltest
