// COMBOBOX through a user's taps, keys and typing and through its messages: the order
// of what its dialog is told, entries and their item data, and what it answers.
#include "ce/system.h"
#include "controls_fixture.h"
#include "gdi/style.h"

namespace ctltest {
namespace {

constexpr int kName = 20;   // an edit before the combos
constexpr int kList = 21;   // sorted drop-down list
constexpr int kTyped = 22;  // editable drop-down, no type bits

// The first line holding `part`; past the end when none.
std::size_t line_of(const std::vector<std::string>& lines, const std::string& part) {
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find(part) == std::string::npos) ++i;
    return i;
}

std::string said(int id, WORD code) { return "command " + std::to_string(id) + " " + std::to_string(code); }

class ComboTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        DialogTemplate t;
        t.cx = 150;
        t.cy = 200;
        t.items = {
            item_of(WC_EDIT, u"", kName, WS_TABSTOP | WS_BORDER, 4),
            item_of(WC_COMBOBOX, u"", kList, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 24, 100, 60),
            item_of(WC_COMBOBOX, u"", kTyped, WS_TABSTOP, 110, 100, 60),
            item_of(WC_BUTTON, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 150),
        };
        open(t);
    }
    void add(int id, const char16_t* text, LPARAM data) {
        const LRESULT at = send(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        send(id, CB_SETITEMDATA, WPARAM(at), data);
    }
    // Every entry as "text=data", in order.
    std::vector<std::string> entries(int id) {
        std::vector<std::string> out;
        const int n = int(send(id, CB_GETCOUNT));
        for (int i = 0; i < n; ++i) {
            std::u16string text(std::size_t(send(id, CB_GETLBTEXTLEN, WPARAM(i))), u'\0');
            send(id, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
            out.push_back(to_utf8(text) + "=" + std::to_string(send(id, CB_GETITEMDATA, WPARAM(i))));
        }
        return out;
    }
    void fill_list() {
        add(kList, u"Notes", 1);
        add(kList, u"*Notes", 2);
        add(kList, u"apps", 3);
    }
    int selected(int id) { return int(send(id, CB_GETCURSEL)); }
};

TEST_F(ComboTest, SortedEntriesKeepTheirItemDataAndAreFoundWithoutCase) {
    fill_list();
    EXPECT_EQ(entries(kList), (std::vector<std::string>{"*Notes=2", "apps=3", "Notes=1"}));
    add(kList, u"Calendar", 4);
    add(kList, u"0 start", 5);
    EXPECT_EQ(entries(kList), (std::vector<std::string>{"*Notes=2", "0 start=5", "apps=3", "Calendar=4", "Notes=1"}));
    EXPECT_EQ(send(kList, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"notes")), 4);
    EXPECT_EQ(send(kList, CB_FINDSTRINGEXACT, 4, LPARAM(u"notes")), 4);  // after the start, wrapping
    EXPECT_EQ(send(kList, CB_FINDSTRINGEXACT, 1, LPARAM(u"*NOTES")), 0);
    EXPECT_EQ(send(kList, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"note")), CB_ERR);
    EXPECT_EQ(send(kList, CB_FINDSTRING, WPARAM(-1), LPARAM(u"CAL")), 3);
    EXPECT_EQ(send(kList, CB_DELETESTRING, 1), 4);  // the rest keep their data
    EXPECT_EQ(entries(kList), (std::vector<std::string>{"*Notes=2", "apps=3", "Calendar=4", "Notes=1"}));
    // Unsorted: where the caller says.
    add(kTyped, u"b", 1);
    add(kTyped, u"a", 2);
    EXPECT_EQ(send(kTyped, CB_INSERTSTRING, 0, LPARAM(u"c")), 0);
    EXPECT_EQ(entries(kTyped), (std::vector<std::string>{"c=0", "b=1", "a=2"}));
}

TEST_F(ComboTest, MessagesSelectSilentlyAndRefuseWhatIsNotThere) {
    fill_list();
    notes();
    EXPECT_EQ(send(kList, CB_SETCURSEL, 2), 2);
    EXPECT_EQ(text(kList), "Notes");
    EXPECT_EQ(send(kList, CB_SETCURSEL, 3), CB_ERR);
    EXPECT_EQ(send(kList, CB_SETCURSEL, WPARAM(-5)), CB_ERR);
    EXPECT_EQ(selected(kList), 2);
    EXPECT_EQ(send(kList, CB_GETLBTEXTLEN, 3), CB_ERR);
    EXPECT_EQ(send(kList, CB_GETITEMDATA, 3), CB_ERR);
    EXPECT_EQ(send(kList, CB_SETITEMDATA, 3, 9), CB_ERR);
    EXPECT_EQ(send(kList, CB_DELETESTRING, 3), CB_ERR);
    EXPECT_EQ(send(kList, CB_INSERTSTRING, 4, LPARAM(u"x")), CB_ERR);
    EXPECT_EQ(send(kList, CB_GETCOUNT), 3);
    EXPECT_EQ(send(kList, CB_SETCURSEL, WPARAM(-1)), CB_ERR);  // -1 takes the selection away
    EXPECT_EQ(selected(kList), -1);
    EXPECT_EQ(text(kList), "");
    EXPECT_TRUE(notes("command").empty());
    // Deleting the selected entry leaves none selected; one before it moves it up.
    send(kList, CB_SETCURSEL, 2);
    send(kList, CB_DELETESTRING, 0);
    EXPECT_EQ(selected(kList), 1);
    send(kList, CB_DELETESTRING, 1);
    EXPECT_EQ(selected(kList), -1);
    EXPECT_EQ(send(kList, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"AP")), 0);
    EXPECT_EQ(text(kList), "apps");

    // Dropping and closing by message tells the parent, as the platform does.
    send(kList, CB_SHOWDROPDOWN, TRUE);
    EXPECT_EQ(send(kList, CB_GETDROPPEDSTATE), TRUE);
    send(kList, CB_SHOWDROPDOWN, FALSE);
    EXPECT_EQ(notes("command"), (std::vector<std::string>{said(kList, CBN_DROPDOWN), said(kList, CBN_SELENDCANCEL),
                                                          said(kList, CBN_CLOSEUP)}));
    EXPECT_EQ(send(kList, CB_RESETCONTENT), CB_OKAY);
    EXPECT_EQ(send(kList, CB_GETCOUNT), 0);
    EXPECT_EQ(selected(kList), -1);
    EXPECT_EQ(text(kList), "");
}

TEST_F(ComboTest, APickSelectsThenClosesUpThenTellsTheChange) {
    fill_list();
    ui_driver::click(device(), item(kName));
    notes();
    ASSERT_TRUE(ui_driver::pick(device(), item(kList), 1));
    EXPECT_EQ(notes("command"), (std::vector<std::string>{said(kName, EN_KILLFOCUS), said(kList, CBN_SETFOCUS),
                                                          said(kList, CBN_DROPDOWN), said(kList, CBN_SELENDOK),
                                                          said(kList, CBN_CLOSEUP), said(kList, CBN_SELCHANGE)}));
    EXPECT_EQ(selected(kList), 1);
    EXPECT_EQ(text(kList), "apps");
    EXPECT_EQ(send(kList, CB_GETDROPPEDSTATE), FALSE);

    // Arrows on the closed list are a user's choice too.
    key(VK_DOWN);
    EXPECT_EQ(notes("command"), std::vector<std::string>{said(kList, CBN_SELCHANGE)});
    EXPECT_EQ(selected(kList), 2);
    key(VK_DOWN);  // the last: nothing changes
    EXPECT_TRUE(notes("command").empty());
    key(VK_LEFT);  // as Up on a drop-down list
    EXPECT_EQ(notes("command"), std::vector<std::string>{said(kList, CBN_SELCHANGE)});
    EXPECT_EQ(selected(kList), 1);
    key(VK_RIGHT);
    notes();
    ui_driver::type(device(), u"A");  // the next entry starting with the letter
    EXPECT_EQ(notes("command"), std::vector<std::string>{said(kList, CBN_SELCHANGE)});
    EXPECT_EQ(selected(kList), 1);
}

TEST_F(ComboTest, ATapOutsideOrEscapeClosesWithoutAPick) {
    fill_list();
    send(kList, CB_SETCURSEL, 0);
    // A turn of the screen too: the drop-down was placed for the screen as it was.
    for (const std::string way : {"tap", "escape", "turn"}) {
        SCOPED_TRACE(way);
        ui_driver::click(device(), item(kList));
        ASSERT_EQ(send(kList, CB_GETDROPPEDSTATE), TRUE);
        const auto lines = ui_driver::dump(device());
        EXPECT_NE(lines[line_of(lines, " 21 COMBOBOX ")].find(" dropped"), std::string::npos);
        EXPECT_LT(line_of(lines, " ComboLBox "), lines.size());  // the drop-down shows on its own
        notes();
        if (way == "escape") {
            key(VK_ESCAPE);  // the list's, not the dialog's Cancel
        } else if (way == "tap") {
            ui_driver::tap(device(), notes_.dialog, POINT{200, 280});
        } else {
            {
                HostScope scope(device());
                set_display_orientation(device(), DMDO_90);
            }
            device().wait_idle();
        }
        EXPECT_EQ(notes("command"),
                  (std::vector<std::string>{said(kList, CBN_SELENDCANCEL), said(kList, CBN_CLOSEUP)}));
        EXPECT_EQ(send(kList, CB_GETDROPPEDSTATE), FALSE);
        EXPECT_EQ(selected(kList), 0);
    }
    // Enter picks the entry the arrows marked.
    ui_driver::click(device(), item(kList));
    key(VK_DOWN);
    key(VK_RETURN);
    EXPECT_EQ(notes("command"), (std::vector<std::string>{said(kList, CBN_DROPDOWN), said(kList, CBN_SELENDOK),
                                                          said(kList, CBN_CLOSEUP), said(kList, CBN_SELCHANGE)}));
    EXPECT_EQ(selected(kList), 1);
}

TEST_F(ComboTest, TypedTextSelectsNoEntry) {
    add(kTyped, u"1 minute", 60);
    add(kTyped, u"5 minutes", 300);
    ASSERT_TRUE(ui_driver::select(device(), item(kTyped), u"5 minutes"));
    EXPECT_EQ(selected(kTyped), 1);
    EXPECT_EQ(text(kTyped), "5 minutes");
    notes();
    ui_driver::click(device(), ui_driver::find_control(device(), item(kTyped), u"EDIT"));
    send(kTyped, CB_SETEDITSEL, 0, MAKELPARAM(0, WORD(-1)));
    ui_driver::type(device(), u"7");
    EXPECT_EQ(notes("command"), std::vector<std::string>{said(kTyped, CBN_EDITCHANGE)});
    EXPECT_EQ(selected(kTyped), -1);
    EXPECT_EQ(text(kTyped), "7");
    // Tab leaves the combo from its text field, to the next item.
    key(VK_TAB);
    EXPECT_EQ(focus(), item(IDOK));
    EXPECT_EQ(notes("command"), std::vector<std::string>{said(kTyped, CBN_KILLFOCUS)});
}

TEST_F(ComboTest, TheTextFieldFollowsItsCombo) {
    const HWND field = ui_driver::find_control(device(), item(kTyped), u"EDIT");
    const HFONT bold = [&] {
        HostScope scope(device());
        return style::bold_font();
    }();
    // At once, with no paint in between: the combo itself hears the change.
    send(kTyped, WM_SETFONT, WPARAM(bold), FALSE);
    {
        HostScope scope(device());
        EXPECT_EQ(HFONT(send_message(field, WM_GETFONT, 0, 0)), bold);
        enable_window(item(kTyped), FALSE);
    }
    device().wait_idle();
    {
        HostScope scope(device());
        EXPECT_TRUE(get_window_long(field, GWL_STYLE) & WS_DISABLED);
    }
    ui_driver::click(device(), field);  // a disabled combo's field takes no focus and no text
    ui_driver::type(device(), u"x");
    EXPECT_NE(focus(), field);
    EXPECT_EQ(text(kTyped), "");
}

// As on the platform, a combo's height holds its drop-down's; the window keeps its field's.
TEST_F(ComboTest, AHeightPastTheFieldIsTheDropDowns) {
    for (int i = 0; i < 12; ++i) add(kTyped, u"entry", i);
    auto dropped_height = [&] {
        RECT r;
        send(kTyped, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.bottom - r.top;
    };
    EXPECT_EQ(dropped_height(), 90 - 20);
    auto move = [&](HWND h, int cx, int cy) {
        {
            HostScope scope(device());
            move_window(item(kTyped), 6, 165, cx, cy, TRUE);
        }
        device().wait_idle();
        RECT r;
        HostScope scope(device());
        get_window_rect(h, &r);
        return r;
    };
    RECT field = move(item(kTyped), 150, 200);
    EXPECT_EQ(field.bottom - field.top, 20);
    EXPECT_EQ(dropped_height(), 180);
    field = move(ui_driver::find_control(device(), item(kTyped), u"EDIT"), 120, 18);  // smaller: the drop-down stays
    EXPECT_EQ(dropped_height(), 180);
    EXPECT_EQ(field.right - field.left, 120 - 16);
    EXPECT_EQ(field.bottom - field.top, 16);
    // Near the screen's bottom the drop-down opens above, as much of it as fits.
    const RECT combo = [&] {
        {
            HostScope scope(device());
            move_window(item(kTyped), 6, 250, 150, 400, TRUE);
        }
        device().wait_idle();
        RECT r;
        HostScope scope(device());
        get_window_rect(item(kTyped), &r);
        return r;
    }();
    ui_driver::tap(device(), item(kTyped), POINT{150 - 4, 10});  // its arrow
    RECT list{};
    send(kTyped, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    EXPECT_EQ(send(kTyped, CB_GETDROPPEDSTATE), TRUE);
    EXPECT_EQ(list.bottom, combo.top);
    EXPECT_GE(list.top, 0);
    EXPECT_EQ((list.bottom - list.top - 2) % 16, 0);
    ASSERT_TRUE(ui_driver::pick(device(), item(kTyped), 11));  // scrolled to, past the first page
    EXPECT_EQ(selected(kTyped), 11);
}

TEST_F(ComboTest, TheScreenReadsBackTheEntries) {
    fill_list();
    send(kList, CB_SETCURSEL, 2);
    const auto lines = ui_driver::dump(device());
    const auto at = line_of(lines, " 21 COMBOBOX \"Notes\" 6,36 150x20");
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(lines[at + 1], "    entry 0 \"*Notes\"");
    EXPECT_EQ(lines[at + 3], "    entry 2 \"Notes\" selected");
    EXPECT_FALSE(ui_driver::select(device(), item(kList), u"missing"));
    EXPECT_FALSE(ui_driver::pick(device(), item(kList), 3));
}

TEST_F(ComboTest, AProcessEndedWithItsDropDownOpenTakesItAlong) {
    fill_list();
    ui_driver::click(device(), item(kList));
    RECT dropped;
    send(kList, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const HWND list = [&] {
        HostScope scope(device());
        return window_from_point(POINT{dropped.left + 4, dropped.top + 4});
    }();
    {
        HostScope scope(device());
        ASSERT_EQ(get_class_name(list), u"ComboLBox");
    }
    terminate_dialog_process();
    HostScope scope(device());
    EXPECT_FALSE(is_window(list));
}

TEST_F(ComboTest, AComboDestroyedByItsOwnNotificationIsLeftAlone) {
    fill_list();
    notes_.destroy_on = CBN_CLOSEUP;
    ui_driver::pick(device(), item(kList), 0);
    EXPECT_EQ(notes("command").back(), said(kList, CBN_CLOSEUP));  // no CBN_SELCHANGE from a gone combo
    EXPECT_EQ(item(kList), HWND(0));
    for (const auto& line : ui_driver::dump(device()))  // no drop-down left over
        EXPECT_EQ(line.find("ComboLBox"), std::string::npos) << line;
}

}  // namespace
}  // namespace ctltest
