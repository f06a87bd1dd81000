// SysTabControl32 through taps and its messages: what its dialog is told, in order,
// and what it answers.
#include "controls_fixture.h"

namespace ctltest {
namespace {

constexpr int kTabs = 30;
const std::string kChanging = "notify 30 " + std::to_string(int(TCN_SELCHANGING));
const std::string kChange = "notify 30 " + std::to_string(int(TCN_SELCHANGE));

class TabTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        DialogTemplate t;
        t.cx = 160;
        t.cy = 200;
        t.items = {item_of(WC_TABCONTROL, u"", kTabs, TCS_BOTTOM, 150, 160, 14)};
        open(t);
        for (const char16_t* text : {u"General", u"Programs", u"About"}) {
            TCITEM tab;
            tab.mask = TCIF_TEXT;
            tab.pszText = const_cast<char16_t*>(text);
            send(kTabs, TCM_INSERTITEM, 99, reinterpret_cast<LPARAM>(&tab));  // past the end: appended
        }
    }
    int current() { return int(send(kTabs, TCM_GETCURSEL)); }
};

TEST_F(TabTest, ATapAsksThenChangesAndTheParentMayRefuse) {
    EXPECT_EQ(send(kTabs, TCM_GETITEMCOUNT), 3);
    EXPECT_EQ(current(), 0);  // the first tab is selected as it comes
    ASSERT_TRUE(ui_driver::choose_tab(device(), item(kTabs), 2));
    EXPECT_EQ(notes("notify"), (std::vector<std::string>{kChanging, kChange}));
    EXPECT_EQ(current(), 2);

    ui_driver::choose_tab(device(), item(kTabs), 2);  // the selected tab: nothing to say
    EXPECT_TRUE(notes("notify").empty());

    notes_.refuse = TCN_SELCHANGING;
    ui_driver::choose_tab(device(), item(kTabs), 1);
    EXPECT_EQ(notes("notify"), std::vector<std::string>{kChanging});
    EXPECT_EQ(current(), 2);
}

TEST_F(TabTest, MessagesSelectSilentlyAndRefuseWhatIsNotThere) {
    EXPECT_EQ(send(kTabs, TCM_SETCURSEL, 1), 0);  // the previous selection
    EXPECT_EQ(send(kTabs, TCM_SETCURSEL, 3), -1);
    EXPECT_EQ(send(kTabs, TCM_SETCURSEL, WPARAM(-2)), -1);
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(notes("notify").empty());
    EXPECT_EQ(send(kTabs, CCM_SETVERSION, 524), 0);
    EXPECT_EQ(send(kTabs, CCM_GETVERSION), 524);

    // A text reply fits the caller's count with its terminator.
    char16_t text[5] = {u'#', u'#', u'#', u'#', u'#'};
    TCITEM tab;
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    tab.cchTextMax = 4;
    EXPECT_EQ(send(kTabs, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&tab)), TRUE);
    EXPECT_EQ(std::u16string(text), u"Pro");
    EXPECT_EQ(text[4], u'#');
    EXPECT_EQ(send(kTabs, TCM_GETITEM, 3, reinterpret_cast<LPARAM>(&tab)), FALSE);
    EXPECT_EQ(send(kTabs, TCM_DELETEITEM, 3), FALSE);

    // The page area of a window rectangle and back; a hit on a tab finds it.
    RECT area{0, 0, 240, 270};
    send(kTabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_LT(area.bottom, 270 - 15);  // the tabs are along the bottom
    send(kTabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ((std::vector<LONG>{area.left, area.top, area.right, area.bottom}), (std::vector<LONG>{0, 0, 240, 270}));
    RECT second;
    ASSERT_EQ(send(kTabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&second)), TRUE);
    TCHITTESTINFO at;
    at.pt = POINT{second.left + 2, (second.top + second.bottom) / 2};
    EXPECT_EQ(send(kTabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&at)), 2);
    at.pt = POINT{second.right + 100, second.top};
    EXPECT_EQ(send(kTabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&at)), -1);
    EXPECT_EQ(at.flags, TCHT_NOWHERE);

    EXPECT_EQ(send(kTabs, TCM_DELETEITEM, 0), TRUE);  // the selection moves with its tab
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(send(kTabs, TCM_DELETEITEM, 0), TRUE);  // the selected tab goes: none
    EXPECT_EQ(current(), -1);
}

TEST(CommonControls, InitialisingChecksItsRecord) {
    INITCOMMONCONTROLSEX init;
    init.dwICC = ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES;
    EXPECT_EQ(init_common_controls_ex(&init), TRUE);
    init.dwSize = 0;
    EXPECT_EQ(init_common_controls_ex(&init), FALSE);
    EXPECT_EQ(init_common_controls_ex(nullptr), FALSE);
}

TEST_F(TabTest, TheScreenReadsBackEveryTab) {
    ui_driver::select(device(), item(kTabs), u"About");
    const auto lines = ui_driver::dump(device());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[1].find(" 30 SysTabControl32 \"\" 6,225 240x21"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "    tab 0 \"General\"");
    EXPECT_EQ(lines[4], "    tab 2 \"About\" selected");
    EXPECT_FALSE(ui_driver::select(device(), item(kTabs), u"Missing"));
    EXPECT_FALSE(ui_driver::select(device(), item(kTabs), u"3"));
    EXPECT_TRUE(ui_driver::select(device(), item(kTabs), u"1"));
    EXPECT_EQ(current(), 1);
}

}  // namespace
}  // namespace ctltest
