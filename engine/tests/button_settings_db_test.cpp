/*
 * Tests ButtonSettingsDb, the store of per-application button settings for both screen
 * orientations, against a simulated device registry. Entries are written straight to the registry
 * by the helpers and loaded from the root node. The tests then check lookups, selecting and
 * dropping entries, saving, importing from another tree, and the Today screen's key labels under
 * the current user. FindByName, SettingsFor and GetCurrentSettings take true for the orientation
 * in force and false for the other one; with the default portrait screen, the other one is
 * landscape.
 */
#include <sstream>

#include "builtin_actions.h"
#include "ce/registry_text.h"
#include "engine/action_factory.h"
#include "engine/button_settings_db.h"
#include "engine/named_actions.h"
#include "engine/registry_node.h"
#include "engine_test.h"
#include "launch_app_action.h"

namespace engine {

namespace {

using namespace enginetest;

// Portrait entries live under Settings and landscape ones under LandscapeSettings, each with its
// own "<Default>".
const std::u16string kSettings = std::u16string(kRoot) + u"\\Settings";
const std::u16string kLandscape = std::u16string(kRoot) + u"\\LandscapeSettings";

// The identity of a program to launch, as SelectApplication receives it; module is the path that
// FindByModule matches.
AppIdentity program(std::u16string name, std::u16string module) {
    AppIdentity identity;
    identity.kind = kKindLaunchApp;
    identity.name = std::move(name);
    identity.module = std::move(module);
    return identity;
}

// Every assignment made here is labelled "Button", whatever its code.
Assignment assign(DWORD code, DWORD kind, ActionHandle action) { return {code, kind, u"Button", std::move(action)}; }

// An action made by the factory from a kind alone.
ActionHandle of_kind(DWORD kind) {
    AppIdentity identity;
    identity.kind = kind;
    return ActionFactory::Create(identity);
}

// The kind of the 0xC1 tap of the landscape entry `name`; -1 when there is none.
DWORD landscape_kind(const ButtonSettingsDb& db, std::u16string_view name) {
    // false asks for the orientation not in force, which is landscape while portrait is in force.
    const SettingsHandle settings = db.FindByName(name, false);
    const ActionHandle action = settings ? settings->Lookup(0xC1, kPressTap) : nullptr;
    // DWORD(-1) stands for a missing entry and for a missing action alike.
    return action ? action->Kind() : DWORD(-1);
}

// A stored application entry with one assignment, written straight to the registry.
void store_entry(const std::u16string& parent, const std::u16string& name, const std::u16string& module, DWORD code,
                 DWORD action_kind) {
    const std::u16string entry = parent + u"\\" + name;
    set_sz(entry, u"name", name);
    set_sz(entry, u"module", module);
    set_dword(entry, u"type", 1);
    // The row subkey is always "c1:1", whatever code is given; the loaded key comes from the id
    // and type values, so a row for 112 or 0xC2 still lands on its own button.
    const std::u16string row = entry + u"\\" + u16("c1:1");
    set_sz(row, u"name", u"Button 1");
    set_dword(row, u"id", code);
    set_dword(row, u"type", 1);
    set_dword(row, u"action type", action_kind);
}

class ButtonSettingsDbTest : public EngineTest {
protected:
    // A tree as a previous run saved it: portrait and landscape "<Default>" and one
    // program, each assigning 0xC1 tap.
    void store_tree() {
        // Version 1 loads as stored; the version test shows that a 2 makes Load rebuild the tree.
        set_dword(kRoot, u"Version", 1);
        // The two "<Default>" entries differ, ScrollDown in portrait and ScrollUp in landscape, so
        // a test can tell which orientation answered.
        store_entry(kSettings, kDefaultAppName, u"", 0xC1, kKindScrollDown);
        store_entry(kLandscape, kDefaultAppName, u"", 0xC1, kKindScrollUp);
        store_entry(kSettings, u"notes", u"notes.exe", 0xC1, kKindEnter);
        store_entry(kLandscape, u"notes", u"notes.exe", 0xC1, kKindEnter);
    }

    // Runs `body` with a database loaded from the stored tree and the tree at `source`
    // to import from.
    template <class Body>
    void with_import(const std::u16string& source, Body body) {
        run([&] {
            RegistryNode root(kRoot);
            RegistryNode from(source);
            ButtonSettingsDb db;
            // The stored tree is loaded first, so each import meets existing entries.
            ASSERT_TRUE(db.Load(&root));
            body(db, from);
        });
    }
};

TEST_F(ButtonSettingsDbTest, FirstLoadBuildsAndSavesTheDefaults) {
    add_standard_buttons();
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        // A null node fails, and the database can still load from a real one afterwards.
        EXPECT_FALSE(db.Load(nullptr));
        ASSERT_TRUE(db.Load(&root));
        SettingsHandle defaults = db.GetDefaultSettings();
        ASSERT_TRUE(defaults);
        // With nothing stored, the defaults are built from the device's standard buttons; the 0xC1
        // tap runs the calendar module.
        EXPECT_EQ(defaults->Lookup(0xC1, kPressTap)->DisplayName(), u"calendar");
    });
    EXPECT_EQ(get_dword(kRoot, u"Version"), 1u);
    // Load writes the built tree back at once, with the button records under Information.
    EXPECT_EQ(subkeys(kRoot), (std::vector<std::u16string>{u"Information", u"Settings", u"LandscapeSettings"}));
    EXPECT_EQ(subkeys(kSettings), std::vector<std::u16string>{kDefaultAppName});
    EXPECT_EQ(subkeys(kLandscape), std::vector<std::u16string>{kDefaultAppName});
    // Information records are named by code in decimal: 0xC1 is 193.
    EXPECT_TRUE(key_exists(std::u16string(kRoot) + u"\\Information\\193"));
    // Row subkeys are named by code in hex and press type, the form AssignmentKeyName gives.
    const std::u16string row = kSettings + u"\\<Default>\\c1:1";
    EXPECT_EQ(get_sz(row, u"name"), u"Button 1");
    EXPECT_EQ(get_dword(row, u"id"), 0xC1u);
    EXPECT_EQ(get_dword(row, u"type"), 1u);
    EXPECT_EQ(get_dword(row, u"action type"), 1u);
    EXPECT_EQ(get_sz(row, u"application module"), u"\\Windows\\calendar.exe");
    EXPECT_EQ(get_dword(kLandscape + u"\\<Default>\\c1:1", u"action type"), 1u);
}

TEST_F(ButtonSettingsDbTest, AnotherVersionIsRebuiltKeepingTheKeysOwnValues) {
    add_standard_buttons();
    // Version 2 is not accepted, so Load rebuilds the tree from the device's buttons.
    set_dword(kRoot, u"Version", 2);
    set_dword(kRoot, u"resident HWND", 1234);
    set_sz(kRoot, u"Lang", u"English");
    store_entry(kSettings, u"notes", u"notes.exe", 0xC1, kKindEnter);
    set_dword(std::u16string(kRoot) + u"\\Foreign", u"v", 1);
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // Entries of the rejected tree are not loaded.
        EXPECT_FALSE(db.FindByName(u"notes", true));
    });
    // The rebuild rewrites Version, leaves only the built default under Settings and deletes
    // unknown subkeys such as Foreign, yet keeps the root's other values.
    EXPECT_EQ(get_dword(kRoot, u"Version"), 1u);
    EXPECT_EQ(subkeys(kSettings), std::vector<std::u16string>{kDefaultAppName});
    EXPECT_FALSE(key_exists(std::u16string(kRoot) + u"\\Foreign"));
    EXPECT_EQ(get_dword(kRoot, u"resident HWND"), 1234u);
    EXPECT_EQ(get_sz(kRoot, u"Lang"), u"English");
}

TEST_F(ButtonSettingsDbTest, LookupsByNameOrientationAndModule) {
    store_tree();
    store_entry(kSettings, u"pword", u"\\Windows\\pword.exe", 0xC1, kKindToday);
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // Portrait is in force: the other orientation is landscape.
        EXPECT_EQ(db.FindByName(u"<default>", true)->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindScrollDown));
        EXPECT_EQ(db.FindByName(kDefaultAppName, false)->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindScrollUp));
        // pword exists in portrait only, so the other orientation has no entry for it.
        EXPECT_FALSE(db.FindByName(u"pword", false));

        // A module stored as a bare file name matches a query that is bare or starts with exactly
        // \Windows\, and the file name is compared without regard to case.
        EXPECT_EQ(db.FindByModule(u"\\Windows\\notes.exe"), db.FindByName(u"notes", true));  // bare file name
        EXPECT_EQ(db.FindByModule(u"NOTES.EXE"), db.FindByName(u"notes", true));
        EXPECT_FALSE(db.FindByModule(u"\\WINDOWS\\notes.exe"));  // the prefix is case-sensitive
        // A module stored as a full path matches a query that differs from it only in case.
        EXPECT_EQ(db.FindByModule(u"\\windows\\PWORD.exe"), db.FindByName(u"pword", true));
        // Entries without a module are reached by name only.
        EXPECT_FALSE(db.FindByModule(u""));
        EXPECT_EQ(db.GetEventType(0xC1), 0u);
    });
    // A 320x240 screen puts landscape in force, so the entries in force now come from
    // LandscapeSettings.
    device().profile().screen_width = 320;
    device().profile().screen_height = 240;
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // The default in force is now landscape's ScrollUp.
        EXPECT_EQ(db.GetDefaultSettings()->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindScrollUp));
        EXPECT_FALSE(db.FindByModule(u"\\Windows\\pword.exe"));  // portrait only
    });
}

TEST_F(ButtonSettingsDbTest, LoadSharesEqualActionsAndLabelsAcrossEntries) {
    store_tree();
    store_entry(kSettings, u"pword", u"\\Windows\\pword.exe", 0xC1, kKindEnter);
    store_entry(kSettings, u"calc", u"\\Windows\\calc.exe", 0xC1, kKindStylusTap);
    store_entry(kSettings, u"tasks", u"\\Windows\\tasks.exe", 0xC1, kKindStylusTap);
    set_dword(kSettings + u"\\calc\\c1:1", u"x", 10);
    set_dword(kSettings + u"\\tasks\\c1:1", u"x", 20);
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // Returns a raw pointer, so equal results mean one shared action object.
        auto action = [&](const char16_t* name, bool current) {
            return db.FindByName(name, current)->Lookup(0xC1, kPressTap).get();
        };
        // "notes" in both orientations and "pword" all run <Enter>: one action.
        EXPECT_EQ(action(u"notes", true), action(u"pword", true));
        EXPECT_EQ(action(u"notes", true), action(u"notes", false));
        // Taps at two points stay two actions.
        EXPECT_NE(action(u"calc", true), action(u"tasks", true));
        // tasks keeps an action of its own with x 20, not calc's 10.
        EXPECT_EQ(static_cast<const StylusTapAction*>(action(u"tasks", true))->Record().x, 20);
        const Assignment* notes = db.FindByName(u"notes", true)->Find(0xC1, kPressTap);
        const Assignment* calc = db.FindByName(u"calc", true)->Find(0xC1, kPressTap);
        // Both rows are labelled "Button 1", and the two labels point at one buffer, so equal text
        // is stored once.
        EXPECT_EQ(notes->name.view().data(), calc->name.view().data());
    });
}

TEST_F(ButtonSettingsDbTest, SaveWritesEveryEntryAndDropsCopiesOfTheDefault) {
    store_tree();
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));

        // An entry that holds nothing of its own is not kept.
        db.SelectApplication(program(u"Tasks", u"\\Windows\\tasks.exe"));
        // Selecting creates the entry as a copy of "<Default>".
        ASSERT_TRUE(db.GetCurrentSettings(true));
        // A macro other than the default's is something of its own.
        db.SelectApplication(program(u"Calc", u"\\Windows\\calc.exe"));
        // The macro is known by its name, which Save writes as "action name".
        auto macro = std::make_shared<MacroAction>();
        macro->SetName(u"m1");
        db.GetCurrentSettings(true)->Put(assign(0xC1, kPressTap, macro));
        // Names that cannot be one key of the tree are not written.
        db.SelectApplication(program(u"a\\b", u"\\x.exe"));
        // A backslash would split the name across two registry keys.
        db.GetCurrentSettings(true)->Put(assign(0xC1, kPressTap, of_kind(kKindToday)));
        // An empty name gives no key of its own either.
        db.SelectApplication(program(u"", u"\\y.exe"));
        db.GetCurrentSettings(true)->Put(assign(0xC1, kPressTap, of_kind(kKindToday)));
        // Tasks becomes the current entry again, still equal to "<Default>".
        db.SelectApplication(program(u"Tasks", u"\\Windows\\tasks.exe"));

        // Save drops the current entry when it equals the default, so Tasks is gone afterwards.
        ASSERT_TRUE(db.Save(&root));
        EXPECT_FALSE(db.FindByName(u"Tasks", true));  // the current entry equals "<Default>"
        ASSERT_TRUE(db.Save(&root));                  // a second save writes the same tree
    });
    // The default, Calc with its macro and the stored notes are written; neither unusable name
    // appears.
    EXPECT_EQ(subkeys(kSettings), (std::vector<std::u16string>{u"<Default>", u"Calc", u"notes"}));
    EXPECT_EQ(get_sz(kSettings + u"\\Calc\\c1:1", u"action name"), u"m1");
    EXPECT_EQ(get_dword(kSettings + u"\\Calc\\c1:1", u"action type"), DWORD(kKindMacro));
    EXPECT_EQ(get_sz(kSettings + u"\\Calc", u"module"), u"\\Windows\\calc.exe");
    // Calc was only given a portrait entry, so landscape keeps its two entries.
    EXPECT_EQ(subkeys(kLandscape), (std::vector<std::u16string>{u"<Default>", u"notes"}));
    EXPECT_EQ(get_dword(kLandscape + u"\\<Default>\\c1:1", u"action type"), DWORD(kKindScrollUp));
}

// What a save wrote loads back whole: a second save writes the same bytes.
TEST_F(ButtonSettingsDbTest, SaveLoadSaveWritesTheSameTree) {
    add_standard_buttons();
    store_tree();
    // A 0xC2 row stored under the subkey "c1:1", together with the 0xC3 hold macro below, checks
    // that load restores code, press and macro name from the stored values.
    store_entry(kSettings, u"Pword", u"\\Windows\\pword.exe", 0xC2, kKindToday);
    auto exported = [] {
        std::ostringstream text;
        EXPECT_EQ(ce::export_registry_text(ce::HKEY_LOCAL_MACHINE, kRoot, text), 0);
        return text.str();
    };
    std::string first, second;
    run([&] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        db.SelectApplication(program(u"Calc", u"\\Windows\\calc.exe"));
        auto macro = std::make_shared<MacroAction>();
        macro->SetName(u"m1");
        db.GetCurrentSettings(true)->Put(assign(0xC3, kPressHold, macro));
        ASSERT_TRUE(db.Save(&root));
        first = exported();
    });
    run([&] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // The saved "Calc" loads back and is found by its lowercase name.
        EXPECT_TRUE(db.FindByName(u"calc", true));
        ASSERT_TRUE(db.Save(&root));
        second = exported();
    });
    // Calc must be in the export, so the match cannot come from two trees that both lack it.
    EXPECT_NE(first.find("Calc"), std::string::npos);
    EXPECT_EQ(first, second);
}

TEST_F(ButtonSettingsDbTest, LoadFiltersAndSaveFilters) {
    store_tree();
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        // The filter returns true for the entries to keep.
        auto not_notes = [](const SettingsHandle& s) { return s->Identity().name != u"notes"; };
        // The filtered load leaves notes out; the unfiltered load that follows brings it back
        // before the save.
        ASSERT_TRUE(db.Load(&root, not_notes));
        EXPECT_FALSE(db.FindByName(u"notes", true));
        ASSERT_TRUE(db.Load(&root));
        RegistryNode copy(u"SOFTWARE\\Copy");
        // The filtered save writes only the default to the copy, and the stored tree keeps notes.
        ASSERT_TRUE(db.Save(&copy, not_notes));
    });
    EXPECT_EQ(subkeys(u"SOFTWARE\\Copy\\Settings"), std::vector<std::u16string>{kDefaultAppName});
    EXPECT_EQ(subkeys(kSettings), (std::vector<std::u16string>{u"<Default>", u"notes"}));
}

TEST_F(ButtonSettingsDbTest, TodayLabelsFollowSavedTodayEntry) {
    store_tree();
    // The Today screen's label for a key lives under the current user and is named by the key code
    // in decimal.
    const std::u16string left = u"Software\\Microsoft\\Today\\Keys\\112";
    set_sz(left, nullptr, u"Calendar", ce::HKEY_CURRENT_USER);
    // The Today entry gives the left soft key 112 the Start Menu.
    store_entry(kSettings, kTodayAppName, u"", 112, kKindStartMenu);
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // Save rewrites the existing label with the new action's display text.
        ASSERT_TRUE(db.Save(&root));
    });
    EXPECT_EQ(get_sz(left, nullptr, ce::HKEY_CURRENT_USER), u"<Start Menu>");
    // Keys that do not exist are not created.
    EXPECT_FALSE(key_exists(u"Software\\Microsoft\\Today\\Keys\\113", ce::HKEY_CURRENT_USER));
}

TEST_F(ButtonSettingsDbTest, ImportAddsEntriesOfBothOrientationsAndLeavesItsSourceAlone) {
    store_tree();
    const std::u16string source = u"SOFTWARE\\Import";
    set_dword(source, u"Version", 1);
    // The imported notes has another module and a macro; the first import must leave the existing
    // notes alone.
    store_entry(source + u"\\Settings", u"notes", u"\\Storage Card\\notes.exe", 0xC1, kKindMacro);
    store_entry(source + u"\\Settings", u"pxl", u"\\Windows\\pxl.exe", 0xC1, kKindRotateScreen);
    store_entry(source + u"\\Settings", u"skipped", u"\\skipped.exe", 0xC1, kKindEnter);
    // Written by hand without its "name": the section names it.
    set_sz(source + u"\\Settings\\nameless", u"module", u"\\nameless.exe");
    store_entry(source + u"\\LandscapeSettings", u"wide", u"\\wide.exe", 0xC1, kKindEnter);
    // A chosen configuration brings its landscape entry along, under the same answer.
    store_entry(source + u"\\LandscapeSettings", u"pxl", u"\\Windows\\pxl.exe", 0xC1, kKindScrollLeft);
    store_entry(source + u"\\LandscapeSettings", u"notes", u"\\Storage Card\\notes.exe", 0xC1, kKindScrollRight);
    with_import(source, [&](ButtonSettingsDb& db, RegistryNode& from) {
        // Import refuses a null node.
        EXPECT_FALSE(db.Import(nullptr));
        // The chooser decides which source entries come in at all, so skipped is left out.
        auto choose = [](const SettingsHandle& s) { return s->Identity().name != u"skipped"; };
        // With no replace predicate, existing entries such as notes keep their settings in both
        // orientations, and only new names are added.
        ASSERT_TRUE(db.Import(&from, choose));
        EXPECT_EQ(db.FindByName(u"notes", true)->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindEnter));  // kept
        EXPECT_EQ(db.FindByName(u"pxl", true)->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindRotateScreen));
        EXPECT_FALSE(db.FindByName(u"skipped", true));
        ASSERT_TRUE(db.FindByName(u"nameless", true));
        EXPECT_EQ(db.FindByName(u"nameless", true)->Identity().name, u"nameless");
        // A configuration the tree holds in landscape only comes in landscape only.
        EXPECT_FALSE(db.FindByName(u"wide", true));
        EXPECT_EQ(landscape_kind(db, u"wide"), DWORD(kKindEnter));
        EXPECT_EQ(landscape_kind(db, u"pxl"), DWORD(kKindScrollLeft));
        EXPECT_EQ(landscape_kind(db, u"notes"), DWORD(kKindEnter));  // kept

        // A predicate that replaces every existing entry swaps notes in both orientations for the
        // imported entries, module included.
        ASSERT_TRUE(db.Import(&from, choose, [](const SettingsHandle&) { return true; }));
        EXPECT_EQ(db.FindByName(u"notes", true)->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindMacro));
        EXPECT_EQ(landscape_kind(db, u"notes"), DWORD(kKindScrollRight));
        EXPECT_FALSE(db.FindByModule(u"notes.exe"));  // the replaced entry's module is gone
        EXPECT_EQ(db.FindByModule(u"\\Storage Card\\notes.exe"), db.FindByName(u"notes", true));
    });
    // Import only reads its source: all four subkeys remain.
    EXPECT_EQ(subkeys(source + u"\\Settings"),
              (std::vector<std::u16string>{u"notes", u"pxl", u"skipped", u"nameless"}));
}

TEST_F(ButtonSettingsDbTest, ImportKeepsWhatTheButtonsTheTreeDoesNotNameDo) {
    store_tree();
    // This device has a second button; the tree (another device's, or cut short)
    // names only the first.
    for (const auto& [entry, kind] : {std::pair{kDefaultAppName, kKindScrollUp}, std::pair{u"notes", kKindStartMenu}}) {
        // Adds a 0xC2 row to the stored portrait default (ScrollUp) and to notes (StartMenu).
        const std::u16string row = kSettings + u"\\" + entry + u"\\c2:1";
        set_sz(row, u"name", u"Button 2");
        set_dword(row, u"id", 0xC2);
        set_dword(row, u"type", 1);
        set_dword(row, u"action type", kind);
    }
    const std::u16string source = u"SOFTWARE\\Import";
    set_dword(source, u"Version", 1);
    store_entry(source + u"\\Settings", u"notes", u"notes.exe", 0xC1, kKindMacro);
    store_entry(source + u"\\Settings", u"pxl", u"\\Windows\\pxl.exe", 0xC1, kKindRotateScreen);
    with_import(source, [&](ButtonSettingsDb& db, RegistryNode& from) {
        // An empty chooser still lets both entries in, and the predicate replaces every existing
        // one.
        ASSERT_TRUE(db.Import(&from, {}, [](const SettingsHandle&) { return true; }));
        const auto kind = [&](std::u16string_view name, DWORD code) {
            const SettingsHandle settings = db.FindByName(name, true);
            const ActionHandle action = settings ? settings->Lookup(code, kPressTap) : nullptr;
            return action ? action->Kind() : DWORD(-1);
        };
        // An imported entry is laid over what is there: the tree's 0xC1 row replaces notes' own,
        // while notes keeps its 0xC2, which the tree lacks; the new pxl takes 0xC2 from
        // "<Default>".
        EXPECT_EQ(kind(u"notes", 0xC1), DWORD(kKindMacro));
        EXPECT_EQ(kind(u"notes", 0xC2), DWORD(kKindStartMenu));  // as it was
        EXPECT_EQ(kind(u"pxl", 0xC1), DWORD(kKindRotateScreen));
        EXPECT_EQ(kind(u"pxl", 0xC2), DWORD(kKindScrollUp));  // as "<Default>" has it
    });
}

TEST_F(ButtonSettingsDbTest, ImportDoesNotTakeTheEntryBeingViewedForSettingsOfItsOwn) {
    store_tree();
    const std::u16string source = u"SOFTWARE\\Import";
    set_dword(source, u"Version", 1);
    store_entry(source + u"\\Settings", u"pword", u"\\Windows\\pword.exe", 0xC1, kKindMacro);
    with_import(source, [&](ButtonSettingsDb& db, RegistryNode& from) {
        // Only looked at: a copy of "<Default>", no settings of its own to rewrite.
        db.SelectApplication(program(u"pword", u"\\Windows\\pword.exe"));
        bool asked = false;
        // This predicate would refuse any replacement; asked stays false, so pword was never
        // offered for replacement and the import took it in.
        ASSERT_TRUE(db.Import(&from, {}, [&](const SettingsHandle&) { return asked = true, false; }));
        EXPECT_FALSE(asked);
        const SettingsHandle pword = db.FindByName(u"pword", true);
        ASSERT_TRUE(pword);
        // The imported macro took the viewed copy's place.
        EXPECT_EQ(pword->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindMacro));
    });
}

TEST_F(ButtonSettingsDbTest, ImportOfAnotherVersionTakesNothingAndChangesNothing) {
    store_tree();
    const std::u16string source = u"SOFTWARE\\Import";
    // Version 2 is not the accepted version.
    set_dword(source, u"Version", 2);
    store_entry(source + u"\\Settings", u"pxl", u"\\Windows\\pxl.exe", 0xC1, kKindRotateScreen);
    with_import(source, [&](ButtonSettingsDb& db, RegistryNode& from) {
        // Such a source still returns true but adds nothing, and its subkeys stay as they were.
        EXPECT_TRUE(db.Import(&from));
        EXPECT_FALSE(db.FindByName(u"pxl", true));
    });
    EXPECT_EQ(subkeys(source + u"\\Settings"), std::vector<std::u16string>{u"pxl"});
}

TEST_F(ButtonSettingsDbTest, SelectApplicationCopiesTheDefault) {
    store_tree();
    // A Today label set before the run, cleared below.
    set_sz(u"Software\\Microsoft\\Today\\Keys\\112", nullptr, u"Old", ce::HKEY_CURRENT_USER);
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        AppIdentity word = program(u"pword", u"\\Windows\\pword.exe");
        // A program has no entry until it is selected.
        EXPECT_FALSE(db.HasApplication(word));
        db.SelectApplication(word);
        EXPECT_TRUE(db.HasApplication(word));
        EXPECT_EQ(db.CurrentName(), u"pword");
        SettingsHandle current = db.GetCurrentSettings(true);
        ASSERT_TRUE(current);
        // The new entry copies the portrait "<Default>", ScrollDown.
        EXPECT_EQ(current->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindScrollDown));
        EXPECT_EQ(db.FindByModule(u"\\Windows\\pword.exe"), current);
        // Only the orientation in force gets an entry here; the other one is made by SettingsFor
        // on request.
        EXPECT_FALSE(db.GetCurrentSettings(false));

        // Moving on drops an unchanged entry; the Today entry also clears its labels.
        const AppIdentity today = today_app();
        db.SelectApplication(today);
        // pword, unchanged from the default, is dropped on moving to Today.
        EXPECT_FALSE(db.HasApplication(word));
        db.SelectApplication(word);
        // Today, unchanged too, is dropped in its turn.
        EXPECT_FALSE(db.HasApplication(today));
    });
    // The label reads empty afterwards.
    EXPECT_EQ(get_sz(u"Software\\Microsoft\\Today\\Keys\\112", nullptr, ce::HKEY_CURRENT_USER), u"");
}

// The entry of an application in the orientation not shown is made from that
// orientation's "<Default>"; moving on drops the entry in each orientation where it
// equals that orientation's "<Default>", and keeps it where it differs.
TEST_F(ButtonSettingsDbTest, SettingsForTheOtherOrientationAndDropsInBoth) {
    store_tree();
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        const AppIdentity word = program(u"pword", u"\\Windows\\pword.exe");
        db.SelectApplication(word);
        // false gives the landscape entry, made from landscape's "<Default>" and carrying the same
        // identity.
        const SettingsHandle other = db.SettingsFor(word, false);
        ASSERT_TRUE(other);
        // A second call returns the entry the first call made.
        EXPECT_EQ(db.SettingsFor(word, false), other);  // made once
        EXPECT_EQ(db.GetCurrentSettings(false), other);
        EXPECT_EQ(other->Lookup(0xC1, kPressTap)->Kind(), DWORD(kKindScrollUp));
        EXPECT_EQ(other->Identity().module, u"\\Windows\\pword.exe");

        // Both entries still equal their orientation's default, so both are dropped.
        db.DropCurrentIfDefault();
        EXPECT_FALSE(db.GetCurrentSettings(true));
        EXPECT_FALSE(db.GetCurrentSettings(false));

        db.SelectApplication(word);
        // Now only the landscape entry differs from its default.
        db.SettingsFor(word, false)->Put(assign(0xC1, kPressTap, of_kind(kKindToday)));
        db.DropCurrentIfDefault();
        EXPECT_FALSE(db.GetCurrentSettings(true));
        // Portrait is dropped and landscape is kept.
        EXPECT_TRUE(db.GetCurrentSettings(false));
    });
}

// The Today screen's labels tell of the orientation in force: dropping an unchanged
// "<Today>" of the other orientation leaves them as they are.
TEST_F(ButtonSettingsDbTest, DroppingTheOtherOrientationsTodayKeepsTheLabels) {
    store_tree();
    const std::u16string left = u"Software\\Microsoft\\Today\\Keys\\112";
    set_sz(left, nullptr, u"Start", ce::HKEY_CURRENT_USER);
    run([] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        const AppIdentity today = today_app();
        db.SelectApplication(today);
        // Portrait Today now differs from its default; the landscape Today, made next, still
        // equals its own.
        db.GetCurrentSettings(true)->Put(assign(0xC1, kPressTap, of_kind(kKindStartMenu)));
        ASSERT_TRUE(db.SettingsFor(today, false));
        // Only the landscape Today is dropped.
        db.DropCurrentIfDefault();
        EXPECT_TRUE(db.GetCurrentSettings(true));
        EXPECT_FALSE(db.GetCurrentSettings(false));
    });
    // With no save, the label keeps the value set before the run.
    EXPECT_EQ(get_sz(left, nullptr, ce::HKEY_CURRENT_USER), u"Start");
}

}  // namespace

}  // namespace engine
