// The cell editors and the button list on real controls: marks, selection kept across
// them, the filter's context, and the list's rows.
#include "padkit/list_cell_editor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "action_catalogue.h"
#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/text.h"
#include "engine/app_catalogue.h"
#include "engine/button_settings_db.h"
#include "engine/registry_node.h"
#include "padkit/button_assignment_list.h"
#include "testing/device_fixture.h"

using engine::AppCatalogue;
using engine::ButtonSettingsDb;
using engine::RegistryNode;

namespace {

using namespace ce;

// Identifiers the test filter says have settings.
std::set<std::int32_t> with_settings;
// An id has settings only while it is in with_settings; tests change that set between calls to see
// when the editors consult the filter again.
bool test_filter(std::int32_t id) { return with_settings.count(id) != 0; }

// A visible 240x320 popup is the parent, so the child control is shown and sized as on the device;
// only the child, with id 1, is returned.
HWND make_control(const char16_t* class_name, DWORD style) {
    const HWND parent = create_window_ex(0, WC_STATIC, u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
    return create_window_ex(0, class_name, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 230, 150, parent, 1, 0, nullptr);
}

// Each entry is listed as "text=item data", so the sorted order and the id kept with each entry
// are checked together.
std::vector<std::string> entries(HWND combo) {
    std::vector<std::string> out;
    const auto count = int(send_message(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char16_t text[64] = {};
        send_message(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        out.push_back(to_utf8(text) + "=" + std::to_string(send_message(combo, CB_GETITEMDATA, WPARAM(i), 0)));
    }
    return out;
}

// Reads one column of each row; texts longer than 63 characters are cut by the buffer.
std::vector<std::string> rows(HWND list, int column = 0) {
    std::vector<std::string> out;
    const auto count = int(send_message(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char16_t text[64] = {};
        LVITEM item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 64;
        send_message(list, LVM_GETITEMTEXT, WPARAM(i), LPARAM(&item));
        out.push_back(to_utf8(text));
    }
    return out;
}

class ListCellEditorTest : public kltest::DeviceTest {};

TEST_F(ListCellEditorTest, MarksKeepTheSelectionInTheSortedCombo) {
    run([] {
        // CBS_SORT makes the control reorder entries as marks change, and the "*" mark sorts
        // before letters.
        const HWND combo = make_control(WC_COMBOBOX, CBS_DROPDOWN | CBS_SORT);
        padkit::ComboCellEditor editor(&test_filter, combo);
        EXPECT_EQ(editor.CurrentId(), -1);  // empty: nothing selected, nothing to refresh
        editor.RefreshAllMarks();

        with_settings = {2};
        editor.AddEntry(1, u"Calendar");
        editor.AddEntry(2, u"Notes");
        editor.AddEntry(3, u"*Star");
        editor.AddEntry(4, u"Alarm");
        // Notes gets "*" on adding because the filter reports id 2; "*Star" already carries the
        // mark in its text.
        EXPECT_EQ(entries(combo), (std::vector<std::string>{"*Notes=2", "*Star=3", "Alarm=4", "Calendar=1"}));

        editor.SelectByText(u"calendar");  // the whole text, without case
        EXPECT_EQ(editor.CurrentId(), 1);
        editor.SelectByText(u"Cal");  // no part of a text: none selected, the text shown
        EXPECT_EQ(editor.CurrentId(), -1);
        EXPECT_EQ(ce::get_window_text(combo), u"Cal");
        editor.SelectByText(u"calendar");

        // Marking 4 moves "*Alarm" to the front, but the selection stays on id 1.
        editor.Mark(4);
        editor.Mark(3);    // already marked: as it was
        editor.Unmark(1);  // not marked: as it was
        EXPECT_EQ(entries(combo), (std::vector<std::string>{"*Alarm=4", "*Notes=2", "*Star=3", "Calendar=1"}));
        EXPECT_EQ(editor.CurrentId(), 1);
        // Calendar moves from index 3 to 2 here, yet id 1 stays selected: the selection follows
        // the id, not the index.
        editor.Unmark(2);
        EXPECT_EQ(entries(combo), (std::vector<std::string>{"*Alarm=4", "*Star=3", "Calendar=1", "Notes=2"}));
        EXPECT_EQ(editor.CurrentId(), 1);

        // Every entry as the filter says now; the moved entries are all visited once.
        with_settings = {1, 3};
        editor.SelectById(2);
        // With the set {1, 3}, Calendar gains a mark, Alarm loses one, Star keeps its own, and
        // Notes stays selected.
        editor.RefreshAllMarks();
        EXPECT_EQ(entries(combo), (std::vector<std::string>{"*Calendar=1", "*Star=3", "Alarm=4", "Notes=2"}));
        EXPECT_EQ(editor.CurrentId(), 2);

        // Leaving an entry marks it as it has settings now.
        editor.RefreshRemembered();  // remembers 2 (the first remembered, 0, is not listed)
        editor.SelectById(4);
        with_settings = {1, 2, 3};
        // Only the remembered id 2 is re-marked; Alarm, now selected, stays unmarked although the
        // filter was not asked about it.
        editor.RefreshRemembered();
        EXPECT_EQ(entries(combo), (std::vector<std::string>{"*Calendar=1", "*Notes=2", "*Star=3", "Alarm=4"}));
        EXPECT_EQ(editor.CurrentId(), 4);
    });
}

TEST_F(ListCellEditorTest, TheSettingsFilterMarksNothingWithoutItsContext) {
    run([] {
        ButtonSettingsDb db;
        RegistryNode root(u"SOFTWARE\\Koru\\Keyloom");
        db.Load(&root);
        AppCatalogue catalogue(true);

        const auto fill_list = [&] {
            const HWND list = make_control(WC_LISTVIEW, LVS_REPORT);
            catalogue.SetListener(std::make_shared<padkit::ListViewCellEditor>(&padkit::HasSettingsFilter, list));
            return rows(list);
        };
        // With no context the filter passes nothing, so the list view adds no rows, while the
        // combo below lists every entry, unmarked.
        padkit::SetHasSettingsFilterContext(nullptr, nullptr);
        EXPECT_TRUE(fill_list().empty());
        const HWND combo = make_control(WC_COMBOBOX, CBS_DROPDOWN | CBS_SORT);
        // Entries appear as soon as SetListener is called, so the catalogue hands its entries to
        // each new listener then.
        catalogue.SetListener(std::make_shared<padkit::ComboCellEditor>(&padkit::HasSettingsFilter, combo));
        EXPECT_EQ(entries(combo), (std::vector<std::string>{"<Default>=0", "<Today>=1"}));

        // With the catalogue and settings set as context, only "<Default>" passes the filter.
        padkit::SetHasSettingsFilterContext(&catalogue, &db);
        EXPECT_EQ(fill_list(), std::vector<std::string>{"<Default>"});
        const HWND all = make_control(WC_LISTVIEW, LVS_REPORT);
        // With no filter, the list view shows every entry.
        catalogue.SetListener(std::make_shared<padkit::ListViewCellEditor>(nullptr, all));
        EXPECT_EQ(rows(all), (std::vector<std::string>{"<Default>", "<Today>"}));
        // The context holds pointers to objects local to this lambda, so it is cleared before they
        // go away.
        padkit::SetHasSettingsFilterContext(nullptr, nullptr);
    });
}

TEST_F(ListCellEditorTest, TheButtonListShowsRowsAndTheSelectedOne) {
    run([] {
        const HWND list = make_control(WC_LISTVIEW, LVS_REPORT);
        padkit::ButtonAssignmentList old_list(list, 0);
        // A second list on the same control replaces the first one's columns: column 1 is
        // "Assignment", 115 wide, and there is no column 2.
        padkit::ButtonAssignmentList buttons(list, 0);  // the columns of the old one go
        LVCOLUMN column;
        char16_t title[32] = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = 32;
        ASSERT_TRUE(send_message(list, LVM_GETCOLUMN, 1, LPARAM(&column)));
        EXPECT_EQ(std::u16string(title), u"Assignment");
        EXPECT_EQ(column.cx, 115);
        EXPECT_FALSE(send_message(list, LVM_GETCOLUMN, 2, LPARAM(&column)));

        // With no rows selected, the button text is empty.
        EXPECT_EQ(buttons.SelectedButtonText(), u"");
        buttons.AddRow(-1, u"Button 1", u"calendar");
        buttons.AddRow(-1, u"Button 1", u"notes");
        buttons.AddRow(-1, u"Button 2", u"<None>");
        // Only column 1 of the first row with that button text is changed.
        buttons.SetAssignmentText(u"Button 1", u"<Today>");  // the first of the two
        buttons.SetAssignmentText(u"Button 9", u"<Today>");  // none: nothing
        EXPECT_EQ(rows(list, 1), (std::vector<std::string>{"<Today>", "notes", "<None>"}));
        buttons.SelectFirstRow();
        EXPECT_EQ(buttons.SelectedButtonText(), u"Button 1");
        // Clear removes the rows and with them the selection.
        buttons.Clear();
        EXPECT_EQ(buttons.SelectedButtonText(), u"");
    });
}

TEST_F(ListCellEditorTest, TheActionCatalogueStartsWithNoneAndEndsWithTheRecorder) {
    run([] {
        const AppCatalogue actions = padkit::MakeActionCatalogue();
        const auto& entries = actions.Entries();
        ASSERT_EQ(entries.size(), 23u);  // no programs on this device
        EXPECT_EQ(entries.at(0).name, u"<None>");
        EXPECT_EQ(entries.at(0).kind, 0u);
        // Each entry's index equals its id here; ids 1 to 21 have kind id + 1, while the first and
        // last entries both differ from that rule.
        for (std::int32_t id = 1; id <= 21; ++id) EXPECT_EQ(entries.at(id).kind, ce::DWORD(id + 1));
        EXPECT_EQ(entries.at(1).name, u"<Through>");
        EXPECT_EQ(entries.at(22).name, u"Record");
        EXPECT_EQ(entries.at(22).kind, 1u);
        EXPECT_EQ(entries.at(22).link, padkit::kRecordLink);
    });
}

}  // namespace
