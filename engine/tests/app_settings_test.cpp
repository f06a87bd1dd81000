/*
 * Tests AppSettings, one application's button assignments: the rows it reports to an attached
 * listener, finding the selected row's key, changing and resetting actions, one-sided equality,
 * copying, and loading and saving through a registry node. FakeList keeps the rows in memory, so a
 * test can read what the settings pushed to it. The helpers build settings whose event table has
 * an icon for 0xC1 only, then fill them with four assignments. The device-fixture tests run their
 * bodies inside run().
 */
#include "engine/app_settings.h"

#include "builtin_actions.h"
#include "ce/dialog.h"
#include "engine/named_actions.h"
#include "engine/registry_node.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;

// Records what the settings tell the applet's list.
class FakeList : public AssignmentListener {
public:
    // One row as AddRow received it; image is the event table's picture index, and -1 when the
    // button has no record there.
    struct Row {
        std::int32_t image;
        std::u16string button;
        std::u16string assignment;
    };
    void Clear() override { rows.clear(); }
    void AddRow(std::int32_t image, std::u16string button, std::u16string assignment) override {
        rows.push_back({image, std::move(button), std::move(assignment)});
    }
    // Only the first row whose button text matches is changed; a text that matches no row is
    // ignored.
    void SetAssignmentText(std::u16string_view button, std::u16string_view assignment) override {
        for (Row& row : rows)
            if (row.button == button) {
                row.assignment = assignment;
                return;
            }
    }
    std::u16string SelectedButtonText() override { return selected; }
    // An empty list leaves no selection, which FindSelected reports as no key.
    void SelectFirstRow() override { selected = rows.empty() ? u"" : rows.front().button; }

    std::vector<Row> rows;
    std::u16string selected;
};

// Only 0xC1 gets an icon, so its rows show image 0 and every other button's rows show -1.
AppSettings make(std::u16string name) {
    AppIdentity identity;
    identity.name = std::move(name);
    auto events = std::make_shared<EventTable>();
    events->SetIcon(0xC1, u"\\windows\\calendar.exe", 0);
    return AppSettings(identity, events);
}

ActionHandle none() { return std::make_shared<NoneAction>(); }

AppIdentity kind_identity(DWORD kind) {
    AppIdentity identity;
    identity.kind = kind;
    return identity;
}

// Both presses of 0xC1, the left soft key 112, which only the Today entry lists, and a stylus tap
// on 0xC2, the only action that is not <None>.
void fill(AppSettings& settings) {
    settings.Put({0xC1, kPressTap, u"Button 1", none()});
    settings.Put({0xC1, kPressHold, u"Button 1 (HOLD)", none()});
    settings.Put({112, kPressTap, u"Left softkey", none()});
    settings.Put({0xC2, kPressTap, u"Button 2", std::make_shared<StylusTapAction>()});
}

TEST(AppSettingsTest, AssignmentKeyNames) {
    // The code in lowercase hex without leading zeros, a colon, then the press type in decimal:
    // 0x1000 with 1 gives "1000:1".
    EXPECT_EQ(AssignmentKeyName(0xC1, 2), u"c1:2");
    EXPECT_EQ(AssignmentKeyName(0xC1, 1), u"c1:1");
    EXPECT_EQ(AssignmentKeyName(0, 0), u"0:0");
    EXPECT_EQ(AssignmentKeyName(0x1000, 1), u"1000:1");
}

using AppSettingsOnDevice = EngineTest;

TEST_F(AppSettingsOnDevice, ListenerGetsRowsAndChanges) {
    run([] {
        AppSettings settings = make(u"Notes");
        fill(settings);
        auto list = std::make_shared<FakeList>();
        settings.AttachListener(list);
        // Key order; the soft keys belong to the Today entry only.
        ASSERT_EQ(list->rows.size(), 3u);
        // For Notes the rows are 0xC1 tap, 0xC1 hold and 0xC2 tap; key 112 is skipped.
        EXPECT_EQ(list->rows[0].button, u"Button 1");
        EXPECT_EQ(list->rows[0].image, 0);
        EXPECT_EQ(list->rows[0].assignment, u"<None>");
        EXPECT_EQ(list->rows[2].button, u"Button 2");
        EXPECT_EQ(list->rows[2].image, -1);  // no event record
        EXPECT_EQ(list->rows[2].assignment, u"<Stylus Tap Emulation>");
        EXPECT_EQ(list->selected, u"Button 1");

        // FindSelected maps the listener's selected text back to its key; attaching the listener
        // had selected the first row.
        EXPECT_EQ(settings.FindSelected(), AssignmentKey(0xC1, kPressTap));
        list->selected = u"Button 1 (HOLD)";
        EXPECT_EQ(settings.FindSelected(), AssignmentKey(0xC1, kPressHold));
        list->selected = u"";
        EXPECT_FALSE(settings.FindSelected());

        // The new action's display text is pushed to the matching row at once.
        EXPECT_TRUE(settings.SetAssignment(0xC1, kPressTap, u"Button 1", kind_identity(kKindEnter)));
        EXPECT_EQ(list->rows[0].assignment, u"<Enter>");
        EXPECT_EQ(settings.Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindEnter));

        // Reset turns every assignment into <None>, the stylus tap included, and the list follows.
        settings.Reset();
        EXPECT_TRUE(settings.IsAllNone());
        EXPECT_EQ(list->rows[2].assignment, u"<None>");

        AppSettings today = make(kTodayAppName);
        fill(today);
        auto today_list = std::make_shared<FakeList>();
        today.AttachListener(today_list);
        // Four rows here, because the Today entry also lists the left soft key 112.
        EXPECT_EQ(today_list->rows.size(), 4u);
    });
}

TEST_F(AppSettingsOnDevice, SetAssignmentRunsTheActionsOwnSteps) {
    // The stylus set-up's prompt, cancelled.
    ce::script_answer(device(), std::nullopt, u"Cancel");
    run([] {
        AppSettings settings = make(u"Notes");
        // A stylus action needs a row that held an action before.
        EXPECT_FALSE(settings.SetAssignment(0xC3, kPressTap, u"Button 3", kind_identity(kKindStylusTap)));
        EXPECT_TRUE(settings.Assignments().empty());
        // An unknown kind such as 99 is refused as well.
        EXPECT_FALSE(settings.SetAssignment(0xC3, kPressTap, u"Button 3", kind_identity(99)));

        auto previous = std::make_shared<StylusTapAction>();
        previous->Record().x = 40;
        // Lookup below is compared by pointer with the action stored here.
        settings.Put({0xC3, kPressTap, u"Button 3", previous});
        // With a previous stylus action the set-up prompt appears; the scripted Cancel makes the
        // call fail and keeps the previous action.
        EXPECT_FALSE(settings.SetAssignment(0xC3, kPressTap, u"Button 3", kind_identity(kKindStylusTap)));
        EXPECT_EQ(settings.Lookup(0xC3, kPressTap), previous);
    });
    // Only one prompt was shown, so the two earlier refusals returned before any dialog.
    EXPECT_EQ(trace_events("message-box").size(), 1u);
}

TEST(AppSettingsTest, EqualityAndOrientationCopy) {
    AppSettings base = make(u"<Default>");
    fill(base);
    AppSettings copy = make(u"Notes");
    copy.CopyAssignments(base);
    // CopyAssignments gives the copy the same actions, so it compares equal even though its name
    // differs.
    EXPECT_TRUE(copy.Equals(&base));
    EXPECT_FALSE(copy.Equals(nullptr));
    copy.Put({0xC1, kPressTap, u"Button 1", std::make_shared<ScrollUpAction>()});
    EXPECT_FALSE(copy.Equals(&base));
    // Only this side's assignments need a match.
    AppSettings fewer = make(u"Few");
    fewer.Put({0xC1, kPressHold, u"Button 1 (HOLD)", none()});
    // Each assignment on this side is checked against the other, so one matching assignment out of
    // base's four is enough.
    EXPECT_TRUE(fewer.Equals(&base));
    fewer.Put({0xC9, kPressHold, u"Button 9", none()});
    // 0xC9 has no counterpart in base, so equality fails.
    EXPECT_FALSE(fewer.Equals(&base));

    AppSettings wide = make(u"Notes");
    // The stylus tap is not copied; the three <None> actions are, which leaves the copy all
    // <None>.
    wide.CopyForOtherOrientation(base);
    EXPECT_EQ(wide.Assignments().size(), 3u);  // the stylus tap stays behind
    EXPECT_FALSE(wide.Lookup(0xC2, kPressTap));
    EXPECT_TRUE(wide.IsAllNone());
}

TEST_F(AppSettingsOnDevice, LoadKeepsAssignmentsWhoseActionIsUnknown) {
    const std::u16string entry = u"SOFTWARE\\Test\\Notes";
    set_sz(entry, u"name", u"Notes");
    set_sz(entry + u"\\c1:1", u"name", u"Button 1");
    set_dword(entry + u"\\c1:1", u"id", 0xC1);
    set_dword(entry + u"\\c1:1", u"type", 1);
    // No action is made for action type 42, yet the assignment is still kept by its name.
    set_dword(entry + u"\\c1:1", u"action type", 42);
    RegistryNode node(entry);
    AppSettings settings = make(u"");
    // Load refuses a null node.
    EXPECT_FALSE(settings.Load(nullptr));
    ASSERT_TRUE(settings.Load(&node));
    // The identity's name comes from the entry's stored "name" value.
    EXPECT_EQ(settings.Identity().name, u"Notes");
    ASSERT_EQ(settings.Assignments().size(), 1u);
    EXPECT_EQ(settings.Assignments().front().name, u"Button 1");
    EXPECT_FALSE(settings.Lookup(0xC1, kPressTap));

    // Saved and loaded again, the entry keeps the kind it was stored with.
    RegistryNode copy(u"SOFTWARE\\Test\\Copy");
    ASSERT_TRUE(settings.Save(&copy));
    // The kind that could not be made is written back as it was read.
    EXPECT_EQ(get_dword(u"SOFTWARE\\Test\\Copy\\c1:1", u"action type"), 42u);
    AppSettings again = make(u"");
    ASSERT_TRUE(again.Load(&copy));
    EXPECT_FALSE(again.Lookup(0xC1, kPressTap));
    // unmade_kind carries 42 through the save and the reload.
    EXPECT_EQ(again.Assignments().front().unmade_kind, 42u);
}

TEST_F(AppSettingsOnDevice, LoadOrdersByKeyAndTheLaterOfTwoRowsHolds) {
    const std::u16string entry = u"SOFTWARE\\Test\\Rows";
    // Writes one row under entry; its name value is its subkey name, so the loaded order can be
    // read off the names.
    auto row = [&](const char16_t* subkey, DWORD code, DWORD kind, DWORD action) {
        const std::u16string path = entry + u"\\" + subkey;
        set_sz(path, u"name", subkey);
        set_dword(path, u"id", code);
        set_dword(path, u"type", kind);
        set_dword(path, u"action type", action);
    };
    // In name order: "100:1", "c1:1", "c1:2", "zz"; the last one repeats (0xC1, tap).
    row(u"c1:2", 0xC1, kPressHold, kKindEnter);
    row(u"100:1", 0x100, kPressTap, kKindEnter);
    row(u"zz", 0xC1, kPressTap, kKindScrollUp);
    row(u"c1:1", 0xC1, kPressTap, kKindScrollDown);
    RegistryNode node(entry);
    AppSettings settings = make(u"");
    ASSERT_TRUE(settings.Load(&node));
    std::vector<std::u16string> names;
    for (const Assignment& assignment : settings.Assignments()) names.emplace_back(assignment.name);
    // Assignments come out ordered by code, then press, not by subkey name: "zz" holds (0xC1, tap)
    // in place of "c1:1", then comes "c1:2", then 0x100.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"zz", u"c1:2", u"100:1"}));
    // The later row's ScrollUp is the one that holds.
    EXPECT_EQ(settings.Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindScrollUp));
    EXPECT_FALSE(settings.Find(0xC2, kPressTap));
}

}  // namespace

}  // namespace engine
