// Popup menus as a user meets them: where they open, what a tap, a key or the
// responder chooses, and what the owner and the trace are told.
#include <algorithm>
#include <atomic>
#include <functional>

#include "ce/menu.h"
#include "ce/system.h"
#include "controls_fixture.h"
#include "testing/test_window.h"

namespace ctltest {
namespace {

// Command ids of make_menu()'s items; Save's 11 never comes back because it is grey.
constexpr int kOpen = 10, kSave = 11, kWrap = 12, kLeft = 20, kRight = 21;

// "&Open\tCtrl+O", "Save" (grey), a separator, "Align" > {"Left", "Right" (ticked)},
// "Wrap" (ticked).
HMENU make_menu() {
    const HMENU menu = create_popup_menu();
    const HMENU align = create_popup_menu();
    append_menu(align, MF_STRING, kLeft, u"Left");
    append_menu(align, MF_STRING | MF_CHECKED, kRight, u"Right");
    append_menu(menu, MF_STRING, kOpen, u"&Open\tCtrl+O");
    append_menu(menu, MF_STRING | MF_GRAYED, kSave, u"Save");
    // The separator is not reported in the trace, which lists "Open|Save|Align|Wrap".
    append_menu(menu, MF_SEPARATOR, 0, nullptr);
    append_menu(menu, MF_POPUP, align, u"Align");
    append_menu(menu, MF_STRING | MF_CHECKED, kWrap, u"Wrap");
    return menu;
}

// Rows of make_menu(), from the popup's top: Open, Save, the separator, Align, Wrap.
constexpr int kRowTop[] = {1, 21, 0, 48, 68};

class MenuTest : public ControlsTest {
public:  // the cases below act through these
    using ControlsTest::device;
    // Tracks make_menu() from a window of a process of its own and waits until it shows.
    void open(UINT flags, int x = 20, int y = 100) {
        // Reset before each spawn so that finish() cannot return the previous case's result.
        result_ = -1;
        pid_ = spawn([this, flags, x, y] {
            const HWND owner = kltest::make_test_window(log_, RECT{0, 26, 240, 294});
            // Blocks until the popup closes; the loop that follows drains whatever the owner was
            // posted, such as the WM_COMMAND sent without TPM_RETURNCMD.
            result_ = track_popup_menu_ex(make_menu(), flags, x, y, owner, nullptr);
            MSG msg;
            while (peek_message(&msg, 0, 0, 0, PM_REMOVE)) dispatch_message(&msg);
        });
        device().wait_idle();
    }
    // The open popups' screen rectangles, outermost first.
    std::vector<RECT> popups() {
        HostScope scope(device());
        std::vector<HWND> found;
        enum_windows(
            [](HWND h, LPARAM l) {
                if (get_class_name(h) == u"PopupMenu") reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
                return TRUE;
            },
            LPARAM(&found));
        // Sorting by handle gives creation order on the assumption that handles rise as popups are
        // made, so index 0 is the main popup and 1 its submenu.
        std::sort(found.begin(), found.end());  // made in order, so outermost first
        std::vector<RECT> out;
        for (HWND h : found) get_window_rect(h, &out.emplace_back());
        return out;
    }
    void tap_row(std::size_t level, int row) {
        const RECT r = popups().at(level);
        // x 20 is inside the popup, and +9 lands in the middle of a 20-pixel row; row 2, the
        // separator, has top 0 and is not tapped.
        tap(r.left + 20, r.top + kRowTop[row] + 9);
    }
    void tap(int x, int y) { ui_driver::hold(device(), x, y, 0); }
    void key(BYTE vk) {
        {
            HostScope scope(device());
            keybd_event(vk, 0, 0, 0);
            keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
        }
        device().wait_idle();
    }
    int finish() {
        // After the process exits, result_ holds what track_popup_menu_ex returned.
        device().wait_process(pid_);
        return result_;
    }
    std::vector<std::string> menu_lines() {
        std::vector<std::string> out;
        for (const auto& e : trace_events())
            if (e.rfind("popup-menu", 0) == 0) out.push_back(e);
        return out;
    }

    kltest::MessageLog log_;
    std::atomic<int> result_{-1};
};

TEST_F(MenuTest, APopupStaysOnTheScreenNearEveryEdge) {
    struct Case {
        int x, y;
        UINT flags;
    };
    const Case cases[] = {
        {0, 0, TPM_LEFTALIGN | TPM_TOPALIGN},
        {239, 0, TPM_LEFTALIGN},
        {0, 319, TPM_TOPALIGN},
        {239, 319, TPM_RIGHTALIGN | TPM_BOTTOMALIGN},
        {120, 160, TPM_CENTERALIGN | TPM_VCENTERALIGN},
        {5, 5, TPM_RIGHTALIGN | TPM_BOTTOMALIGN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        open(c.flags | TPM_RETURNCMD, c.x, c.y);
        const auto shown = popups();
        ASSERT_EQ(shown.size(), 1u);
        const RECT r = shown[0];
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 240);
        EXPECT_LE(r.bottom, 320);
        // 89 pixels: Open starts at 1, the separator fills 41..48, and Align and Wrap follow,
        // giving 1 + 20 + 20 + 7 + 20 + 20 + 1.
        EXPECT_EQ(r.bottom - r.top, 2 + 4 * 20 + 7);
        if (c.x == 239 && c.y == 319) {
            // Right- and bottom-aligned at (239, 319), the popup fits, so it ends exactly at x 239
            // and is not shifted.
            EXPECT_EQ(r.right, 239);  // it fits: exactly there
        }
        // "-" dismisses the menu, which returns 0.
        ASSERT_TRUE(ui_driver::pick_menu(device(), u"-"));
        EXPECT_EQ(finish(), 0);
    }
}

TEST_F(MenuTest, TapsKeysAndTheResponderChooseAndTheTraceSaysWhat) {
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> act;
        int result;
        const char* answer;
    };
    const std::vector<Case> cases = {
        {"tap", [](MenuTest& t) { t.tap_row(0, 0); }, kOpen, "\"Open\""},
        {"grey then escape",
         [](MenuTest& t) {
             t.tap_row(0, 1);
             // A tap on the grey Save neither chooses nor closes.
             EXPECT_EQ(t.popups().size(), 1u);  // still open
             t.key(VK_ESCAPE);
         },
         0, "-"},
        {"submenu",
         [](MenuTest& t) {
             t.tap_row(0, 3);
             ASSERT_EQ(t.popups().size(), 2u);
             // The submenu opens to the right of the main popup, overlapping it by at most 2
             // pixels.
             EXPECT_GE(t.popups()[1].left, t.popups()[0].right - 2);  // beside it
             t.tap_row(1, 1);
         },
         kRight, "\"Align>Right\""},
        {"outside", [](MenuTest& t) { t.tap(230, 20); }, 0, "-"},
        {"down enter",
         [](MenuTest& t) {
             t.key(VK_DOWN);
             t.key(VK_RETURN);
         },
         kOpen, "\"Open\""},
        {"keys into the submenu",
         [](MenuTest& t) {
             // To end on Right, the second Down must pass over the grey Save and the separator to
             // Align; Right then opens the submenu on Left, and Down moves to Right.
             for (BYTE vk : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) t.key(vk);
         },
         kRight, "\"Align>Right\""},
        {"responder", [](MenuTest& t) { EXPECT_TRUE(ui_driver::pick_menu(t.device(), u"align>LEFT")); }, kLeft,
         "\"Align>Left\""},
        // Placed for the screen as it was, the menu would stand off the turned one.
        {"the screen turns",
         [](MenuTest& t) {
             t.tap_row(0, 3);
             {
                 HostScope scope(t.device());
                 set_display_orientation(t.device(), DMDO_90);
             }
             t.device().wait_idle();
         },
         0, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting beforehand checks that each case adds exactly one trace line.
        const std::size_t before = menu_lines().size();
        open(TPM_RETURNCMD);
        c.act(*this);
        EXPECT_EQ(finish(), c.result);
        const auto lines = menu_lines();
        ASSERT_EQ(lines.size(), before + 1);
        // The trace lists the top-level labels without "&", the "\tCtrl+O" part or the separator.
        EXPECT_EQ(lines.back(), std::string("popup-menu \"Open|Save|Align|Wrap\" -> ") + c.answer);
        EXPECT_TRUE(popups().empty());
    }
    EXPECT_TRUE(log_.of(WM_COMMAND).empty());  // TPM_RETURNCMD tells nobody
}

TEST_F(MenuTest, WithoutReturnCmdTheOwnerGetsTheCommandAndAScriptedPickWaitsForTheNextMenu) {
    // With nothing open, the pick is held for the next menu and still returns true.
    EXPECT_TRUE(ui_driver::pick_menu(device(), u"Wrap"));  // nothing open: the next one
    EXPECT_FALSE(menu_is_open(device()));
    open(0);
    // Without TPM_RETURNCMD the call returns TRUE, and the choice reaches the owner as WM_COMMAND.
    EXPECT_EQ(finish(), TRUE);
    const auto commands = log_.of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wparam), kWrap);

    open(0);
    // Picking a grey item or an unknown label fails and leaves the menu open, so "-" is needed to
    // close it.
    EXPECT_FALSE(ui_driver::pick_menu(device(), u"Save"));  // grey
    EXPECT_FALSE(ui_driver::pick_menu(device(), u"Nothing"));
    EXPECT_TRUE(ui_driver::pick_menu(device(), u"-"));
    EXPECT_EQ(finish(), FALSE);
    EXPECT_EQ(log_.of(WM_COMMAND).size(), 1u);
}

TEST_F(MenuTest, AnEmptyOrDestroyedMenuReturnsAtOnce) {
    run([] {
        const HMENU empty = create_popup_menu();
        EXPECT_EQ(track_popup_menu_ex(empty, TPM_RETURNCMD, 10, 10, 0, nullptr), 0);
        const HMENU gone = make_menu();
        EXPECT_EQ(get_menu_item_count(gone), 5);
        EXPECT_NE(get_sub_menu(gone, 3), 0u);
        EXPECT_TRUE(destroy_menu(gone));
        // After destruction the handle counts as invalid: -1, not 0.
        EXPECT_EQ(get_menu_item_count(gone), -1);
        EXPECT_EQ(track_popup_menu_ex(gone, TPM_RETURNCMD, 10, 10, 0, nullptr), 0);
    });
    // Neither call showed a popup, so neither leaves a trace line.
    EXPECT_TRUE(menu_lines().empty());
}

TEST_F(MenuTest, DeleteByPositionOrCommandReachesIntoSubmenus) {
    run([] {
        const HMENU menu = make_menu();
        // MF_BYCOMMAND finds Right inside the Align submenu, dropping it from 2 items to 1.
        EXPECT_TRUE(delete_menu(menu, kRight, MF_BYCOMMAND));
        EXPECT_EQ(get_menu_item_count(get_sub_menu(menu, 3)), 1);
        const HMENU align = get_sub_menu(menu, 3);
        // Deleting Align by position also destroys its submenu, so the saved handle then counts
        // -1.
        EXPECT_TRUE(delete_menu(menu, 3, MF_BYPOSITION));  // the submenu goes with it
        EXPECT_EQ(get_menu_item_count(align), -1);
        EXPECT_EQ(get_menu_item_count(menu), 4);
        EXPECT_FALSE(delete_menu(menu, 9, MF_BYPOSITION));
        EXPECT_FALSE(delete_menu(menu, 99, MF_BYCOMMAND));
    });
}

}  // namespace
}  // namespace ctltest
