/*
 * Tests how the button settings database builds its default settings from the platform's button
 * list under the shell's Keys key, and how detail::DefaultActionFor turns a button's command into
 * a program identity. Each fixture test fills the list through the engine_test.h helpers, may set
 * the device profile's OEM text and OS major, and then calls load. load runs inside the device,
 * loads a ButtonSettingsDb from a RegistryNode at kRoot and passes the database and its default
 * AppSettings to a check callback. The model cases clear the tree between runs so each load
 * rebuilds the defaults.
 */
#include <functional>

#include "engine/button_settings_db.h"
#include "engine/default_buttons.h"
#include "engine/registry_node.h"
#include "engine_test.h"
#include "launch_app_action.h"

namespace engine {

namespace {

using namespace enginetest;

class DefaultButtonsTest : public EngineTest {
protected:
    // Loads a fresh tree (so the defaults are built) and checks the database.
    void load(const std::function<void(ButtonSettingsDb&, AppSettings&)>& check) {
        // The lambda runs inside the device. An ASSERT that fails in it returns only from the
        // lambda, so check is never called on a database that failed to load or has no default
        // settings.
        run([&] {
            RegistryNode root(kRoot);
            ButtonSettingsDb db;
            ASSERT_TRUE(db.Load(&root));
            SettingsHandle defaults = db.GetDefaultSettings();
            ASSERT_TRUE(defaults);
            check(db, *defaults);
        });
    }
};

// Gives "(none)" when Find has no row, so a missing assignment fails as a plain string comparison
// instead of reading through a null pointer.
std::u16string label(const AppSettings& settings, DWORD code, DWORD kind) {
    const Assignment* assignment = settings.Find(code, kind);
    return assignment ? std::u16string(assignment->name) : u"(none)";
}

// DWORD(-1) stands for "Lookup returned no action", so the caller never reads through an empty
// handle.
DWORD action_kind(const AppSettings& settings, DWORD code, DWORD kind) {
    ActionHandle action = settings.Lookup(code, kind);
    return action ? action->Kind() : DWORD(-1);
}

// The cases show how a command is read. A bare path is used as it is. A quoted path may hold
// spaces and is followed by arguments. Leading spaces are skipped and the first argument is
// dropped. Only the last extension leaves the name, so "chess.game.exe" gives "chess.game". An
// empty command falls back on the reset command. A command naming the program's own buttons.exe,
// in either case, is set aside for the reset command, or gives kind 0 when there is none. Blank
// input, or a reset that names only a folder, gives kind 0 with empty strings.
TEST(DefaultActionTest, ProgramOfThePlatformCommand) {
    struct Case {
        const char16_t* command;
        const char16_t* reset;
        DWORD kind;
        const char16_t* name;
        const char16_t* module;
    };
    const Case cases[] = {
        {u"\\Windows\\calendar.exe", u"", 1, u"calendar", u"\\Windows\\calendar.exe"},
        {u"\"\\Program Files\\Tools\\my app.exe\" -x", u"", 1, u"my app", u"\\Program Files\\Tools\\my app.exe"},
        {u"  \\Windows\\pword.exe doc.psw", u"", 1, u"pword", u"\\Windows\\pword.exe"},
        {u"\\Games\\chess.game.exe", u"", 1, u"chess.game", u"\\Games\\chess.game.exe"},
        {u"", u"\\Windows\\notes.exe", 1, u"notes", u"\\Windows\\notes.exe"},
        {u"\"\\Program Files\\KORU\\Keyloom\\BUTTONS.EXE\" C1", u"\\Windows\\tmail.exe", 1, u"tmail",
         u"\\Windows\\tmail.exe"},
        {u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\" C1", u"", 0, u"", u""},
        {u"", u"", 0, u"", u""},
        {u"   ", u"\\Windows\\", 0, u"", u""},
    };
    for (const Case& c : cases) {
        const AppIdentity identity = detail::DefaultActionFor(c.command, c.reset);
        EXPECT_EQ(identity.kind, c.kind) << ce::to_utf8(c.command);
        EXPECT_EQ(identity.name, c.name) << ce::to_utf8(c.command);
        EXPECT_EQ(identity.module, c.module) << ce::to_utf8(c.command);
        // The link is expected to equal the module in every case, so one column serves both.
        EXPECT_EQ(identity.link, c.module) << ce::to_utf8(c.command);
    }
}

TEST_F(DefaultButtonsTest, PlatformButtonsKeepTheirJobsAndGetHoldRows) {
    add_standard_buttons();
    load([](ButtonSettingsDb& db, AppSettings& defaults) {
        // The tap row of 0xC1 keeps the platform's own job: a LaunchAppAction for calendar.exe,
        // labelled with the list's Name value.
        auto calendar = std::dynamic_pointer_cast<LaunchAppAction>(defaults.Lookup(0xC1, kPressTap));
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->Name(), u"calendar");
        EXPECT_EQ(label(defaults, 0xC1, kPressTap), u"Button 1");
        // Each listed button also gets a hold row labelled with " (HOLD)" after its name, and that
        // row carries no job.
        EXPECT_EQ(label(defaults, 0xC1, kPressHold), u"Button 1 (HOLD)");
        EXPECT_EQ(action_kind(defaults, 0xC1, kPressHold), DWORD(kKindNone));
        EXPECT_EQ(action_kind(defaults, 0xC5, kPressTap), DWORD(kKindNone));  // no command at all
        // With the standard set, 0xC1 has event type 0, unlike buttons past the base set.
        EXPECT_EQ(db.GetEventType(0xC1), 0u);                                 // measured

        const auto& records = db.Events()->Records();
        // The Icon value "\windows\calendar.exe,0" is split at the comma. The module part is
        // stored as it stands.
        EXPECT_EQ(records.at(0xC1).icon_module, u"\\windows\\calendar.exe");
        // "shellres.dll,-5" splits into module and index -5, and on an OS major 5 profile the
        // module becomes shellres.96.dll.
        EXPECT_EQ(records.at(0xC3).icon_module, u"shellres.96.dll");  // version 5
        EXPECT_EQ(records.at(0xC3).icon_index, -5);

        // Version 5 adds the soft keys.
        EXPECT_EQ(label(defaults, 112, kPressTap), u"Left softkey");
        EXPECT_EQ(label(defaults, 113, kPressHold), u"Right softkey (HOLD)");
        EXPECT_EQ(action_kind(defaults, 113, kPressTap), DWORD(kKindNone));
    });
    // The icon index also lands in the registry under Information, in a subkey named by the code
    // in decimal: 0xC3 = 195.
    EXPECT_EQ(get_dword(std::u16string(kRoot) + u"\\Information\\195", u"icon index"), DWORD(-5));
}

// The code is read as hex from the subkey name starting at its third character: "4075" gives "75",
// which is 0x75. "40C", "C1" and "40XY" give no row, so 0xC5 has none, and the loop finds only
// 0x75 and the two soft keys.
TEST_F(DefaultButtonsTest, KeyCodeIsTheNameFromItsThirdCharacter) {
    add_button(u"4075", u"Action", u"\\Windows\\a.exe");
    add_button(u"40C", u"Short", u"\\Windows\\b.exe");
    add_button(u"C1", u"Shorter", u"\\Windows\\c.exe");
    add_button(u"40XY", u"Not hex", u"\\Windows\\d.exe");
    load([](ButtonSettingsDb&, AppSettings& defaults) {
        EXPECT_EQ(label(defaults, 0x75, kPressTap), u"Action");
        EXPECT_EQ(label(defaults, 0xC5, kPressTap), u"(none)");
        for (const Assignment& assignment : defaults.Assignments())
            EXPECT_TRUE(assignment.code == 0x75 || assignment.code == 112 || assignment.code == 113) << assignment.code;
    });
}

TEST_F(DefaultButtonsTest, MoreButtonsThanTheBaseSetHaveFixedKinds) {
    // Names run "40C1" to "40C7" with empty commands, which is more than the five buttons of
    // add_standard_buttons.
    for (int i = 1; i <= 7; ++i) add_button(u"40C" + u16(std::to_string(i)), u"Button " + u16(std::to_string(i)), u"");
    load([](ButtonSettingsDb& db, AppSettings& defaults) {
        // Once the list is past the base set, every code has event type 1 and no hold row, unlike
        // 0xC1 in the standard set, which has type 0 and a hold row.
        for (DWORD code = 0xC1; code <= 0xC7; ++code) {
            EXPECT_EQ(db.GetEventType(code), 1u) << code;
            EXPECT_EQ(label(defaults, code, kPressHold), u"(none)") << code;
        }
    });
}

TEST_F(DefaultButtonsTest, AHoldButtonOfItsOwnPairsWithItsTap) {
    add_standard_buttons();
    // "40C6" is an extra entry whose own name ends in "Hold".
    add_button(u"40C6", u"Record Hold", u"\\Windows\\voice.exe");
    load([](ButtonSettingsDb& db, AppSettings& defaults) {
        // The extra entry fills the hold row of 0xC6 under its own label. 0xC5 gets no hold row,
        // and the types become 1 for 0xC5, 2 for 0xC6 and 0 for 0xC1.
        EXPECT_EQ(label(defaults, 0xC6, kPressHold), u"Record Hold");
        EXPECT_EQ(label(defaults, 0xC5, kPressHold), u"(none)");
        EXPECT_EQ(db.GetEventType(0xC5), 1u);
        EXPECT_EQ(db.GetEventType(0xC6), 2u);
        EXPECT_EQ(db.GetEventType(0xC1), 0u);
    });
}

TEST_F(DefaultButtonsTest, DeviceModelsAddTheirOwnButtonsAndIcons) {
    struct Case {
        const char16_t* oem;
        DWORD os_major;
        std::vector<DWORD> extra_codes;
    };
    // Each case lists the extra tap codes in the order Assignments gives them. PW10A1 shows that
    // the soft keys 112 and 113 come only with OS major 5. The emulated handheld adds nothing.
    const Case cases[] = {
        {u"HP iPAQ H5000", 4, {200, 201}},
        {u"PW10A1", 4, {114, 115, 117}},
        {u"PW10A1", 5, {112, 113, 114, 115, 117}},
        {u"Koru Emulated Handheld", 4, {}},
    };
    add_standard_buttons();
    for (const Case& c : cases) {
        device().profile().oem_info = c.oem;
        device().profile().os_major = c.os_major;
        load([&](ButtonSettingsDb& db, AppSettings& defaults) {
            std::vector<DWORD> extra;
            // Any code outside the standard 0xC1–0xC5 must carry kKindNone on both rows. Only the
            // tap row is counted, so each code enters extra once.
            for (const Assignment& assignment : defaults.Assignments())
                if (assignment.code < 0xC1 || assignment.code > 0xC5) {
                    if (assignment.kind == kPressTap) extra.push_back(assignment.code);
                    EXPECT_EQ(action_kind(defaults, assignment.code, assignment.kind), DWORD(kKindNone));
                }
            EXPECT_EQ(extra, c.extra_codes) << ce::to_utf8(c.oem);
            // The icon module of 0xC3 depends only on the OS major here: 5 gives shellres.96.dll
            // and anything else gives shellres.dll.
            EXPECT_EQ(db.Events()->Records().at(0xC3).icon_module,
                      c.os_major == 5 ? u"shellres.96.dll" : u"shellres.dll");
        });
        // Each case starts from a fresh tree.
        run([] { RegistryNode(kRoot).DeleteAllChildren(); });
    }
    // The same model in lower case still adds code 200, whose hold row is named "Button 8 (HOLD)".
    // The OS major stays 4 from the last case.
    device().profile().oem_info = u"HP iPAQ h5000";
    load([](ButtonSettingsDb&, AppSettings& defaults) {
        EXPECT_EQ(label(defaults, 200, kPressHold), u"Button 8 (HOLD)");
    });
}

// OEM text "iPAQ H3900" (model 4 in the device profile tests) replaces the icons of 0xC1 and 0xC2
// with pimres.dll entries. This overrides the calendar.exe and addrbook.exe icons that
// add_standard_buttons gives.
TEST_F(DefaultButtonsTest, PersonalInformationIconsOnModelsThreeAndFour) {
    add_standard_buttons();
    device().profile().oem_info = u"iPAQ H3900";
    load([](ButtonSettingsDb& db, AppSettings&) {
        const auto& records = db.Events()->Records();
        EXPECT_EQ(records.at(0xC1).icon_module, u"\\windows\\pimres.dll");
        EXPECT_EQ(records.at(0xC1).icon_index, -10002);
        EXPECT_EQ(records.at(0xC2).icon_module, u"\\windows\\pimres.dll");
        EXPECT_EQ(records.at(0xC2).icon_index, -10000);
    });
}

}  // namespace

}  // namespace engine
