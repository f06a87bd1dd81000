/*
 * Tests the action classes through their factory, stored values, equality, display names and
 * take-over of a recorded point. Each test uses the EngineTest fixture, and the tests that read
 * the language table run inside run. app builds a launch identity whose link is the Start Menu
 * shortcut of its name. lng builds a language file as UTF-16 with a byte-order mark, which is the
 * form LanguageTable::parse is given here.
 */
#include <typeinfo>

#include "builtin_actions.h"
#include "ce/files.h"
#include "engine/action_factory.h"
#include "engine/action_name_table.h"
#include "engine/app_settings.h"
#include "engine/named_actions.h"
#include "engine/registry_node.h"
#include "engine_test.h"
#include "launch_app_action.h"
#include "utility/language_table.h"

namespace engine {

namespace {

using namespace enginetest;
using ActionTest = EngineTest;

// Every identity made here has the same key, so two of them differ only by name, module or link.
AppIdentity app(std::u16string name, std::u16string module) {
    AppIdentity identity;
    identity.kind = kKindLaunchApp;
    identity.name = std::move(name);
    identity.link = u"\\Windows\\Start Menu\\" + identity.name + u".lnk";
    identity.module = std::move(module);
    identity.key = u"MSNOTETAKE";
    return identity;
}

// The FF FE mark comes first, then each code unit low byte first, so u"A" adds 41 00.
std::vector<std::uint8_t> lng(std::u16string_view text) {
    std::vector<std::uint8_t> out{0xFF, 0xFE};
    for (char16_t c : text) {
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
    }
    return out;
}

// Every kind below kKindCount must give an action of its own class, and no value outside that
// range may give one.
TEST_F(ActionTest, FactoryMakesEveryKindAndNothingElse) {
    // The list is in kind order: entry k is the class the factory must make for kind k, which is
    // why its size must equal kKindCount.
    const std::vector<const std::type_info*> classes = {&typeid(NoneAction),          &typeid(LaunchAppAction),
                                                        &typeid(ThroughAction),       &typeid(InputPanelAction),
                                                        &typeid(StartMenuAction),     &typeid(TodayAction),
                                                        &typeid(ScrollDownAction),    &typeid(ScrollUpAction),
                                                        &typeid(ScrollLeftAction),    &typeid(ScrollRightAction),
                                                        &typeid(DisplayOnOffAction),  &typeid(MemorySettingAction),
                                                        &typeid(PowerSettingAction),  &typeid(BacklightSettingAction),
                                                        &typeid(StylusTapAction),     &typeid(MacroAction),
                                                        &typeid(EnterAction),         &typeid(ContextMenuAction),
                                                        &typeid(OkCloseAction),       &typeid(RotateScreenAction),
                                                        &typeid(StylusTapHoldAction), &typeid(SoftKeyLeftAction),
                                                        &typeid(SoftKeyRightAction)};
    ASSERT_EQ(classes.size(), std::size_t(kKindCount));
    for (DWORD kind = 0; kind < kKindCount; ++kind) {
        AppIdentity identity;
        identity.kind = kind;
        ActionHandle action = ActionFactory::Create(identity);
        ASSERT_TRUE(action) << kind;
        EXPECT_EQ(action->Kind(), kind);
        const Action& made = *action;
        EXPECT_EQ(typeid(made), *classes[kind]) << kind;
        // Only the two stylus kinds answer false; every other kind offers both orientations.
        EXPECT_EQ(action->OffersBothOrientations(), kind != kKindStylusTap && kind != kKindStylusTapHold);
    }
    // kKindCount is one past the last kind, and the all-ones DWORD is far past it; both give no
    // action.
    for (DWORD kind : {DWORD(kKindCount), DWORD(-1)}) {
        AppIdentity identity;
        identity.kind = kind;
        EXPECT_FALSE(ActionFactory::Create(identity)) << kind;
    }
}

// Each kind is saved to a registry node and loaded back, including missing, unknown and null
// nodes.
TEST_F(ActionTest, StoredValuesRoundTrip) {
    RegistryNode node(u"SOFTWARE\\Test");
    EXPECT_FALSE(ActionFactory::Load(nullptr));

    // No "action type": nothing assigned.
    ActionHandle none = ActionFactory::Load(node.MakeChild(u"empty").get());
    ASSERT_TRUE(none);
    const Action& loaded_none = *none;
    EXPECT_EQ(typeid(loaded_none), typeid(NoneAction));

    // An unknown kind gives no action at all.
    node.MakeChild(u"future")->SetDword(u"action type", 99);
    EXPECT_FALSE(ActionFactory::Load(node.MakeChild(u"future").get()));

    // A launch action is stored as kind 1 with its module path. The reloaded action must be equal
    // to the saved one, and its key is checked on its own.
    LaunchAppAction launch(app(u"Notes", u"\\Windows\\notes.exe"));
    EXPECT_TRUE(launch.SaveValues(node.MakeChild(u"launch").get()));
    EXPECT_EQ(get_dword(u"SOFTWARE\\Test\\launch", u"action type"), 1u);
    EXPECT_EQ(get_sz(u"SOFTWARE\\Test\\launch", u"application module"), u"\\Windows\\notes.exe");
    ActionHandle loaded = ActionFactory::Load(node.MakeChild(u"launch").get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->Equals(launch));
    EXPECT_EQ(static_cast<LaunchAppAction&>(*loaded).Key(), u"MSNOTETAKE");

    // A negative y of -5 must survive being stored and read back as -5.
    StylusTapHoldAction stylus;
    stylus.SetName(u"b2");
    stylus.Record().x = 100;
    stylus.Record().y = -5;
    EXPECT_TRUE(stylus.SaveValues(node.MakeChild(u"stylus").get()));
    loaded = ActionFactory::Load(node.MakeChild(u"stylus").get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->Equals(stylus));
    EXPECT_EQ(static_cast<StylusAction&>(*loaded).Record().y, -5);

    // A stylus action stored without a point keeps the "never taken" mark.
    node.MakeChild(u"bare")->SetDword(u"action type", kKindStylusTap);
    loaded = ActionFactory::Load(node.MakeChild(u"bare").get());
    ASSERT_TRUE(loaded);
    const auto& bare = static_cast<StylusAction&>(*loaded);
    EXPECT_EQ(bare.Name(), u"");
    EXPECT_EQ(bare.Record().x, TapRecord::kUnset);
    EXPECT_EQ(bare.Record().y, TapRecord::kUnset);
    // Saving a point never taken writes the mark itself.
    EXPECT_TRUE(StylusTapAction().SaveValues(node.MakeChild(u"fresh").get()));
    // The never-taken mark is stored as 1000000000 in both x and y.
    EXPECT_EQ(node.MakeChild(u"fresh")->ReadDword(u"x", 0), 1000000000u);
    EXPECT_EQ(node.MakeChild(u"fresh")->ReadDword(u"y", 0), 1000000000u);

    // A null node is refused with false both when loading and when saving.
    EXPECT_FALSE(launch.LoadValues(nullptr));
    EXPECT_FALSE(stylus.SaveValues(nullptr));
}

// A shortcut's path may be as long as any path of the platform (259 characters). Read
// back empty, the button would start nothing, and the next save would store it empty.
TEST_F(ActionTest, ProgramsKeepTheLongestPlatformPaths) {
    RegistryNode node(u"SOFTWARE\\Test");
    AppIdentity identity = app(u"Notes", u"\\Windows\\notes.exe");
    // The 29-character folder prefix, 226 'N's and ".lnk" add up to 259 characters, the most that
    // MAX_PATH of 260 allows beside its terminator.
    identity.link = u"\\Windows\\Start Menu\\Programs\\" + std::u16string(226, u'N') + u".lnk";
    ASSERT_EQ(identity.link.size(), std::size_t(ce::MAX_PATH - 1));

    ASSERT_TRUE(LaunchAppAction(identity).SaveValues(node.MakeChild(u"launch").get()));
    const ActionHandle loaded = ActionFactory::Load(node.MakeChild(u"launch").get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(static_cast<LaunchAppAction&>(*loaded).Link(), identity.link);

    // The same link also goes through AppSettings' own save and load, where it is read into an
    // identity that starts out empty.
    ASSERT_TRUE(AppSettings(identity, {}).Save(node.MakeChild(u"settings").get()));
    AppSettings settings(AppIdentity{}, {});
    ASSERT_TRUE(settings.Load(node.MakeChild(u"settings").get()));
    EXPECT_EQ(settings.Identity().link, identity.link);
}

// Equality needs both the same kind and the same data, and equal actions must hash alike.
TEST_F(ActionTest, EqualityComparesKindAndData) {
    LaunchAppAction notes(app(u"Notes", u"\\Windows\\notes.exe"));
    LaunchAppAction elsewhere(app(u"Notes", u"\\Storage Card\\notes.exe"));
    NoneAction none;
    MacroAction m1, m2;
    m1.SetName(u"m1");
    m2.SetName(u"m2");
    StylusTapAction here, there;
    there.Record().x = 10;
    StylusTapHoldAction hold;

    EXPECT_TRUE(notes.Equals(LaunchAppAction(app(u"Notes", u"\\Windows\\notes.exe"))));
    // The same name with another module is not equal.
    EXPECT_FALSE(notes.Equals(elsewhere));
    // Mixed kinds answer in both directions (and do not recurse).
    EXPECT_FALSE(notes.Equals(none));
    EXPECT_FALSE(none.Equals(notes));
    EXPECT_TRUE(none.Equals(NoneAction()));
    EXPECT_FALSE(none.Equals(ScrollUpAction()));
    // Named kinds differ by their data too.
    EXPECT_FALSE(m1.Equals(m2));
    EXPECT_FALSE(here.Equals(there));
    // A tap and a tap-and-hold, both fresh, still differ because their kinds differ.
    EXPECT_FALSE(here.Equals(hold));
    // Two fresh tap actions are equal, with no name and the same unset point.
    EXPECT_TRUE(here.Equals(StylusTapAction()));
    // Equal actions hash alike.
    EXPECT_EQ(notes.Hash(), LaunchAppAction(app(u"Notes", u"\\Windows\\notes.exe")).Hash());
    EXPECT_EQ(here.Hash(), StylusTapAction().Hash());
    MacroAction also_m1;
    also_m1.SetName(u"m1");
    EXPECT_EQ(m1.Hash(), also_m1.Hash());
}

TEST_F(ActionTest, NamesAndDisplayTexts) {
    run([] {
        const ActionNameTable& names = ActionNameTable::Get();
        EXPECT_EQ(names.NameOf(kKindScrollDown), u"<Scroll Down>");
        // 23 is kKindCount, as the factory test asserts; both it and -1 fall back to "<None>".
        EXPECT_EQ(names.NameOf(23), u"<None>");
        EXPECT_EQ(names.NameOf(DWORD(-1)), u"<None>");
        EXPECT_EQ(names.KindOf(u"<Macros>"), DWORD(kKindMacro));
        // Any text that is not a special name, even an empty one, is taken for a launched program.
        EXPECT_EQ(names.KindOf(u"Notes"), DWORD(kKindLaunchApp));
        EXPECT_EQ(names.KindOf(u""), DWORD(kKindLaunchApp));
        EXPECT_EQ(names.KindOf(u"<Right softkey>"), DWORD(kKindSoftKeyRight));

        EXPECT_EQ(ScrollUpAction().DisplayName(), u"<Scroll Up>");
        EXPECT_EQ(LaunchAppAction(app(u"Notes", u"")).DisplayName(), u"Notes");
        MacroAction macro;
        EXPECT_EQ(macro.DisplayName(), u"<Macros>");
        macro.SetName(u"m1");
        EXPECT_EQ(macro.DisplayName(), u"<m1 Macros>");
        StylusTapHoldAction hold;
        hold.SetName(u"b2");
        // A stylus action's name goes before its kind's text inside the angle brackets.
        EXPECT_EQ(hold.DisplayName(), u"<b2 Stylus Tap and Hold Emulation>");
        EXPECT_EQ(StylusTapAction().DisplayName(), u"<Stylus Tap Emulation>");
        StylusTapAction long_name;
        long_name.SetName(std::u16string(300, u'n'));
        // A 300-character name is cut so that the whole display text is 259 characters long.
        EXPECT_EQ(long_name.DisplayName().size(), 259u);

        AppIdentity special = MakeSpecialIdentity(kKindRotateScreen);
        EXPECT_EQ(special.name, u"<Rotate Screen>");
        EXPECT_EQ(special.kind, DWORD(kKindRotateScreen));
    });
}

// The action names are read from whichever language file is parsed before the table is first used;
// later files leave them unchanged.
TEST_F(ActionTest, NamesComeFromTheLanguageTableOnce) {
    run([] {
        // The stylus tap's list name and its unnamed display text both match IDS_ACTION_1_1,
        // "<Tippen>", while the named macro's "<m1 Makros>" matches IDS_ACTION_3.
        LanguageTable::instance().parse(lng(
            u"IDS_ACTION_4 <Eingabe>\r\nIDS_ACTION_3 Makros\r\nIDS_ACTION_1 Tippen\r\nIDS_ACTION_1_1 <Tippen>\r\n"));
        const ActionNameTable& names = ActionNameTable::Get();
        EXPECT_EQ(names.NameOf(kKindInputPanel), u"<Eingabe>");      // kind 3 uses IDS_ACTION_4
        EXPECT_EQ(names.NameOf(kKindScrollDown), u"<Scroll Down>");  // key missing
        EXPECT_EQ(names.NameOf(kKindStylusTap), u"<Tippen>");
        EXPECT_EQ(names.KindOf(u"<Eingabe>"), DWORD(kKindInputPanel));
        MacroAction macro;
        macro.SetName(u"m1");
        EXPECT_EQ(macro.DisplayName(), u"<m1 Makros>");
        EXPECT_EQ(StylusTapAction().DisplayName(), u"<Tippen>");

        // Localized once: a later language file leaves the table as it was.
        LanguageTable::instance().parse(lng(u"IDS_ACTION_4 <Other>\r\n"));
        EXPECT_EQ(ActionNameTable::Get().NameOf(kKindInputPanel), u"<Eingabe>");
    });
}

// Take-over copies a previous point only from an action of the same stylus kind.
TEST_F(ActionTest, StylusTakesOverThePointOfItsOwnKindOnly) {
    StylusTapAction previous;
    previous.Record().x = 10;
    previous.Record().y = 20;

    StylusTapAction fresh;
    // With nothing to take over, a stylus action answers false.
    EXPECT_FALSE(fresh.TakeOver(nullptr));
    EXPECT_TRUE(fresh.TakeOver(&previous));
    EXPECT_EQ(fresh.Record().x, 10);
    EXPECT_EQ(fresh.Record().y, 20);

    StylusTapHoldAction other;
    // A stylus action of the other kind still answers true, but it keeps its own unset point.
    EXPECT_TRUE(other.TakeOver(&previous));
    EXPECT_EQ(other.Record().x, TapRecord::kUnset);
    // An action without a point answers true even when given nothing.
    EXPECT_TRUE(NoneAction().TakeOver(nullptr));
}

}  // namespace

}  // namespace engine
