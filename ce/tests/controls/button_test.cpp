// BUTTON through a user's taps and keys: what each kind of button shows afterwards and
// what it tells its dialog, in order.
#include "controls_fixture.h"

namespace ctltest {
namespace {

// The note noting_proc writes for BN_CLICKED, whose code is 0, so a click on item 19 reads
// "command 19 0".
std::string clicked(int id) { return "command " + std::to_string(id) + " 0"; }

// Ten buttons, ids 10 to 19, stacked 16 units apart. WS_GROUP on 13, 15 and 17 starts a new group
// at each, so Red and Green form one radio group and Small and Large another. Plain starts its own
// group, so it stays out of Large's.
DialogTemplate buttons() {
    DialogTemplate t;
    t.cx = 150;
    t.cy = 200;
    t.items = {
        item_of(WC_BUTTON, u"Push", 10, BS_PUSHBUTTON | WS_TABSTOP, 4),
        item_of(WC_BUTTON, u"Check", 11, BS_AUTOCHECKBOX | WS_TABSTOP, 20),
        item_of(WC_BUTTON, u"Three", 12, BS_AUTO3STATE, 36),
        item_of(WC_BUTTON, u"Red", 13, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 52),
        item_of(WC_BUTTON, u"Green", 14, BS_AUTORADIOBUTTON, 68),
        item_of(WC_BUTTON, u"Small", 15, BS_AUTORADIOBUTTON | WS_GROUP, 84),
        item_of(WC_BUTTON, u"Large", 16, BS_AUTORADIOBUTTON, 100),
        item_of(WC_BUTTON, u"Plain", 17, BS_CHECKBOX | WS_GROUP, 116),
        item_of(WC_BUTTON, u"Drawn", 18, BS_OWNERDRAW, 132),
        item_of(WC_BUTTON, u"Told", 19, BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 148),
    };
    return t;
}

// The cases run in order on one dialog, so each expected row builds on the one before. For
// example, the two taps on 12 step it from 0 to 1 to 2. Tapping Green clears Red in its group, but
// tapping Large leaves Green checked.
TEST_F(ControlsTest, ATapClicksEachKindOfButtonAndChecksWhatIsAutomatic) {
    open(buttons());
    struct Case {
        int id;
        std::vector<int> checks;  // BM_GETCHECK of 11..17 after the tap
    };
    const Case cases[] = {
        {10, {0, 0, 0, 0, 0, 0, 0}}, {11, {1, 0, 0, 0, 0, 0, 0}},
        {12, {1, 1, 0, 0, 0, 0, 0}}, {12, {1, 2, 0, 0, 0, 0, 0}},
        {13, {1, 2, 1, 0, 0, 0, 0}}, {14, {1, 2, 0, 1, 0, 0, 0}},  // one checked per group...
        {16, {1, 2, 0, 1, 0, 1, 0}},                               // ...and the next group keeps its own
        {11, {0, 2, 0, 1, 0, 1, 0}}, {17, {0, 2, 0, 1, 0, 1, 0}},  // not automatic: its dialog decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(ui_driver::click(device(), item(c.id)));
        // notes() takes what it returns, so each tap must leave exactly one command note: its own
        // click.
        EXPECT_EQ(notes("command"), std::vector<std::string>{clicked(c.id)});
        std::vector<int> checks;
        // Only 11 to 17 are read, the buttons that can hold a check.
        for (int id = 11; id <= 17; ++id) checks.push_back(int(send(id, BM_GETCHECK)));
        EXPECT_EQ(checks, c.checks);
    }
}

// With off set to true, the stylus is moved 20 pixels below the button before it is lifted.
TEST_F(ControlsTest, AStylusLiftedOffTheButtonDoesNotClickIt) {
    open(buttons());
    press_and_lift(11, true);
    EXPECT_TRUE(notes("command").empty());
    EXPECT_EQ(send(11, BM_GETCHECK), LRESULT(BST_UNCHECKED));
    // The button must not be left looking pushed either.
    EXPECT_EQ(send(11, BM_GETSTATE) & BST_PUSHED, 0);
}

TEST_F(ControlsTest, MessagesSetAndReadTheStateLikeATap) {
    open(buttons());
    send(11, BM_SETCHECK, BST_INDETERMINATE);  // two states only: taken as checked
    EXPECT_EQ(send(11, BM_GETCHECK), LRESULT(BST_CHECKED));
    send(12, BM_SETCHECK, BST_INDETERMINATE);
    EXPECT_EQ(send(12, BM_GETCHECK), LRESULT(BST_INDETERMINATE));
    send(10, BM_SETCHECK, BST_CHECKED);  // a push button has no check
    EXPECT_EQ(send(10, BM_GETCHECK), LRESULT(BST_UNCHECKED));
    // BM_CLICK reports the click just as a tap does, and the auto radio button checks itself.
    send(14, BM_CLICK);
    EXPECT_EQ(notes("command"), std::vector<std::string>{clicked(14)});
    EXPECT_EQ(send(14, BM_GETCHECK), LRESULT(BST_CHECKED));
    // BM_SETSTATE only gives the button its pushed look; it sends no click.
    send(10, BM_SETSTATE, TRUE);
    EXPECT_EQ(send(10, BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
}

TEST_F(ControlsTest, SpaceOnTheFocusedButtonClicksIt) {
    open(buttons());
    // This discards the tap's own notes, so only the notes from Space are counted below.
    ui_driver::click(device(), item(11));  // the check box takes the focus
    notes();
    {
        HostScope scope(device());
        // Only the key's press: the button looks pushed, but the click waits for the key's
        // release.
        keybd_event(VK_SPACE, 0, 0, 0);
    }
    device().wait_idle();
    EXPECT_EQ(send(11, BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
    {
        HostScope scope(device());
        keybd_event(VK_SPACE, 0, KEYEVENTF_KEYUP, 0);
    }
    device().wait_idle();
    EXPECT_EQ(notes("command"), std::vector<std::string>{clicked(11)});
    EXPECT_EQ(send(11, BM_GETCHECK), LRESULT(BST_UNCHECKED));  // the tap checked it, Space unchecked it
}

TEST_F(ControlsTest, AnOwnerDrawnButtonIsDrawnSelectedWhilePressed) {
    open(buttons());
    notes();
    RECT r;
    {
        HostScope scope(device());
        get_window_rect(item(18), &r);
    }
    // Absolute mouse coordinates span 0 to 65535 across a 240 by 320 screen. The centre is
    // therefore scaled by 65535 / 240 = 273 and 65535 / 320 = 204. A centre x of 120 gives 32760.
    const DWORD x = DWORD(r.left + r.right) / 2 * (65535 / 240), y = DWORD(r.top + r.bottom) / 2 * (65535 / 320);
    {
        HostScope scope(device());
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, x, y, 0, 0);
    }
    device().wait_idle();
    const auto pressed = notes("draw");
    ASSERT_FALSE(pressed.empty());
    // While the stylus is down, the latest drawing is selected and focused.
    EXPECT_EQ(pressed.back(), "draw 18 " + std::to_string(ODS_SELECTED | ODS_FOCUS));
    {
        HostScope scope(device());
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, x, y, 0, 0);
    }
    device().wait_idle();
    // This takes the notes of every kind, so the click comes first and the redraw without
    // ODS_SELECTED comes last.
    const auto lifted = notes();
    ASSERT_GE(lifted.size(), 2u);
    EXPECT_EQ(lifted.front(), clicked(18));
    EXPECT_EQ(lifted.back(), "draw 18 " + std::to_string(ODS_FOCUS));
}

// Only 19 has BS_NOTIFY. Tapping it tells its focus arriving before its click, and tapping 10
// tells 19's focus leaving. Button 10 itself tells nothing about focus.
TEST_F(ControlsTest, ANotifyingButtonTellsItsFocusComingAndGoing) {
    open(buttons());
    ui_driver::click(device(), item(19));
    ui_driver::click(device(), item(10));
    EXPECT_EQ(notes("command"), (std::vector<std::string>{"command 19 " + std::to_string(BN_SETFOCUS), clicked(19),
                                                          "command 19 " + std::to_string(BN_KILLFOCUS), clicked(10)}));
}

}  // namespace
}  // namespace ctltest
