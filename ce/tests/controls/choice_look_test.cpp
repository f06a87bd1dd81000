// How the controls that offer a choice look: a dropped combo box, an open tree with
// icons and tabs along the bottom, in portrait and in landscape. KL_SCREENSHOT_DIR
// keeps the pictures for a person to see.
#include "ce/shell.h"
#include "ce/system.h"
#include "controls_fixture.h"

namespace ctltest {
namespace {

// The dialog item ids of the combo box, the tree and the tab control.
constexpr int kCombo = 70, kTree = 71, kTabs = 72;

// Packs a colour as 0xRRGGBB, the form the capture's pixels are compared in. Red 0x12, green 0x34
// and blue 0x56 give 0x123456.
std::uint32_t rgb(COLORREF c) {
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// How many pixels of `r` show the system colour `index`.
int pixels_of(Device& device, const ScreenCapture& s, const RECT& r, int index) {
    const COLORREF color = [&] {
        HostScope scope(device);
        return get_sys_color(index);
    }();
    int n = 0;
    // The rectangle is clipped to the capture, so any part off the screen is skipped. A rectangle
    // wholly off the screen counts 0.
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); ++x) n += s.at(x, y) == rgb(color);
    return n;
}

// Builds one dialog with the three controls, then fills each. It selects the deepest tree node and
// the second tab, so every test starts from the same picture.
class ChoiceLookTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE;
        t.cx = 160;
        t.cy = 200;
        t.items = {
            item_of(WC_COMBOBOX, u"", kCombo, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 4, 150, 70),
            item_of(WC_TREEVIEW, u"", kTree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER, 24, 150, 70),
            item_of(WC_TABCONTROL, u"", kTabs, TCS_BOTTOM, 126, 160, 14),
        };
        open(t);
        // CBS_SORT puts the entries in order, so index 2 below is "3 minutes".
        for (const char16_t* text : {u"1 minute", u"2 minutes", u"3 minutes", u"4 minutes", u"5 minutes", u"Never"})
            send(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        send(kCombo, CB_SETCURSEL, 2);
        {
            HostScope scope(device());
            const HWND tree = get_dlg_item(notes_.dialog, kTree);
            // A one-image list holding the shell's small folder icon, set as the tree's normal
            // image list.
            const HIMAGELIST icons = image_list_create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
            SHFILEINFO folder;
            sh_get_file_info(u"\\Windows", FILE_ATTRIBUTE_DIRECTORY, &folder, sizeof folder,
                             SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
            image_list_add_icon(icons, folder.hIcon);
            send_message(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(icons));
            // Returns the new item's handle, so calls can nest. A null parent makes a root. The
            // tree built here is My Documents, holding Notes (which holds Drafts) and Pictures,
            // and Windows, holding Fonts.
            auto add = [&](HTREEITEM parent, const char16_t* text) {
                TVINSERTSTRUCT in;
                in.hParent = parent;
                in.item.mask = TVIF_TEXT;
                in.item.pszText = const_cast<char16_t*>(text);
                return reinterpret_cast<HTREEITEM>(
                    send_message(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
            };
            const HTREEITEM documents = add(nullptr, u"My Documents");
            add(add(documents, u"Notes"), u"Drafts");
            add(documents, u"Pictures");
            add(add(nullptr, u"Windows"), u"Fonts");
            const HWND tabs = get_dlg_item(notes_.dialog, kTabs);
            for (const char16_t* text : {u"General", u"Programs", u"About"}) {
                TCITEM tab;
                tab.mask = TCIF_TEXT;
                tab.pszText = const_cast<char16_t*>(text);
                send_message(tabs, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&tab));
            }
        }
        // Selects Drafts by its path from the root, then the "Programs" tab, at index 1.
        ui_driver::pick_node(device(), item(kTree), u"My Documents\\Notes\\Drafts");
        ui_driver::choose_tab(device(), item(kTabs), 1);
    }
    // The control's window rectangle in screen coordinates, the same space the capture uses.
    RECT rect(int id) {
        HostScope scope(device());
        RECT r;
        get_window_rect(item(id), &r);
        return r;
    }
};

// The first pass shoots portrait and turns the screen at its end, so the second pass shoots
// landscape. The rectangles are read again in each pass because the layout moves.
TEST_F(ChoiceLookTest, AnOpenTreeAndBottomTabsInBothOrientations) {
    for (const char* name : {"choices-portrait.png", "choices-landscape.png"}) {
        SCOPED_TRACE(name);
        const ScreenCapture s = shot(name);
        // The focused tree marks its selection; its lines and buttons are drawn.
        const RECT tree = rect(kTree);
        // The thresholds are lower bounds, so small changes in drawing do not fail the test.
        EXPECT_GT(pixels_of(device(), s, tree, COLOR_HIGHLIGHT), 40);
        EXPECT_GT(pixels_of(device(), s, tree, COLOR_BTNSHADOW), 60);
        // The selected tab is open to the page, the others sit on the band's face.
        RECT tab, other;
        {
            HostScope scope(device());
            // TCM_GETITEMRECT answers in the tab control's client coordinates. Mapping both
            // corners to window 0 brings the rectangles into screen space. Tab 1 is the selected
            // one.
            send_message(item(kTabs), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
            send_message(item(kTabs), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&other));
            map_window_points(item(kTabs), 0, reinterpret_cast<POINT*>(&tab), 2);
            map_window_points(item(kTabs), 0, reinterpret_cast<POINT*>(&other), 2);
        }
        // The open tab shows the page's window colour at least three times as often as the closed
        // tab.
        EXPECT_GT(pixels_of(device(), s, tab, COLOR_WINDOW), 3 * pixels_of(device(), s, other, COLOR_WINDOW));
        HostScope scope(device());
        // The turn comes last in the pass, so the next shot sees the new orientation.
        set_display_orientation(device(), DMDO_90);
    }
}

TEST_F(ChoiceLookTest, ADroppedComboShowsItsEntriesOverWhatIsBelow) {
    // The tap drops the list. CB_GETDROPPEDCONTROLRECT then gives the list's place on the screen.
    ui_driver::click(device(), item(kCombo));
    RECT list;
    send(kCombo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    const ScreenCapture s = shot("combo-dropped.png");
    // The marked entry in the highlight colour, one row of it (inside the frame, which
    // is of that colour too); the field under the arrow.
    const RECT inside{list.left + 1, list.top + 1, list.right - 1, list.bottom - 1};
    EXPECT_GT(pixels_of(device(), s, inside, COLOR_HIGHLIGHT), 100);
    // The upper bound is the list's width times 17, about one row's worth, so more than one
    // highlighted row fails.
    EXPECT_LT(pixels_of(device(), s, inside, COLOR_HIGHLIGHT), (list.right - list.left) * 17);
    const RECT combo = rect(kCombo);
    // The list opens directly under the combo's field.
    EXPECT_EQ(list.top, combo.bottom);
    // A 15-pixel strip at the right edge of the combo, where the arrow is drawn in the button text
    // colour.
    EXPECT_GT(pixels_of(device(), s, RECT{combo.right - 15, combo.top, combo.right, combo.bottom}, COLOR_BTNTEXT), 6);
}

}  // namespace
}  // namespace ctltest
