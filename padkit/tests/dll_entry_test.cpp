/*
 * Checks that the DLL builds its language file path from two registry values, and that its code,
 * the engine's action names included, reads texts from that file while the program's own table
 * stays untouched. The first test walks a table of registry cases; the second writes a language
 * file and registry values, then loads and unloads the DLL through a client's scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "ce/device.h"
#include "ce/process_local.h"
#include "ce/text.h"
#include "engine/action_name_table.h"
#include "padkit/padkit.h"
#include "padkit/padkit_client.h"
#include "padkit_fixture.h"
#include "utility/language_table.h"

using engine::ActionNameTable;
using engine::kKindStartMenu;

namespace {

using padkit_test::PadkitTest;

constexpr const char16_t* kAppsKey = u"SOFTWARE\\Apps\\KORU Keyloom";
constexpr const char16_t* kSuiteKey = u"SOFTWARE\\KORU\\Keyloom";

TEST_F(PadkitTest, LanguageFilePathJoinsInstallFolderAndLanguageName) {
    struct Case {
        const char* what;
        std::u16string install_dir, lang;  // "-": value missing
        std::u16string path;
    };
    const std::u16string long_name(130, u'x');
    const std::u16string longest(129, u'x');
    const Case cases[] = {
        {"both", u"\\Program Files\\KORU\\Keyloom", u"English", u"\\Program Files\\KORU\\Keyloom\\English.lng"},
        {"no Lang, no fallback", u"\\Program Files\\KORU\\Keyloom", u"-", u"\\Program Files\\KORU\\Keyloom\\.lng"},
        {"no InstallDir", u"-", u"English", u"\\English.lng"},
        {"129 characters fit", u"\\K", longest, u"\\K\\" + longest + u".lng"},
        {"130 characters are not read", u"\\K", long_name, u"\\K\\.lng"},
    };
    ce::HostScope scope(device());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are removed for every case so a value set by an earlier case cannot leak into
        // the next.
        ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, kAppsKey);
        ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, kSuiteKey);
        if (c.install_dir != u"-") padkit_test::set_string(kAppsKey, u"InstallDir", c.install_dir);
        if (c.lang != u"-") padkit_test::set_string(kSuiteKey, u"Lang", c.lang);
        // A missing value or a Lang of 130 characters leaves its part of the path empty, yet the
        // separator and ".lng" are still joined.
        EXPECT_EQ(ce::to_utf8(padkit::LanguageFilePath()), ce::to_utf8(c.path));
    }
}

// The DLL's texts come from the suite's language file, also for the engine code inside
// it (its action names), while the program keeps its own table (and the texts it
// handed out) through loading and unloading the DLL.
TEST_F(PadkitTest, TheDllsCodeReadsTheDllsOwnLanguageTable) {
    run([] {
        ce::create_directory(u"\\Program Files\\KORU");
        ce::create_directory(u"\\Program Files\\KORU\\Keyloom");
        padkit_test::write_file(u"\\Program Files\\KORU\\Keyloom\\Test.lng",
                                padkit_test::lng(u"IDS_APPLET Knopfe\r\nIDS_ACTION_5 <Startmenu>\r\n"));
        padkit_test::set_string(kAppsKey, u"InstallDir", u"\\Program Files\\KORU\\Keyloom");
        padkit_test::set_string(kSuiteKey, u"Lang", u"Test");
    });
    run([] {
        // The program's own table is filled before the DLL loads, and `own` keeps the pointer it
        // handed out.
        LanguageTable::instance().parse(padkit_test::lng(u"IDS_APPLET Own\r\n"));
        const char16_t* own = LanguageTable::instance().lookup(u"IDS_APPLET", u"Buttons");
        EXPECT_EQ(ActionNameTable::Get().NameOf(kKindStartMenu), u"<Start Menu>");
        {
            // `module_instance` is non-zero only while this client lives.
            const padkit::Client client;
            EXPECT_NE(padkit::module_instance(), 0u);
            // Inside this scope lookups resolve against the DLL's table, so Test.lng's texts
            // answer instead of the program's.
            const ce::ModuleScope dll_code(padkit::module_instance());
            EXPECT_EQ(std::u16string(LanguageTable::instance().lookup(u"IDS_APPLET", u"Buttons")), u"Knopfe");
            EXPECT_EQ(ActionNameTable::Get().NameOf(kKindStartMenu), u"<Startmenu>");
        }
        EXPECT_EQ(padkit::module_instance(), 0u);
        EXPECT_EQ(ActionNameTable::Get().NameOf(kKindStartMenu), u"<Start Menu>");
        EXPECT_EQ(std::u16string(own), u"Own");
        // The same pointer comes back, so unloading the DLL neither rebuilt nor moved the
        // program's table.
        EXPECT_EQ(LanguageTable::instance().lookup(u"IDS_APPLET", u"Buttons"), own);
    });
}

}  // namespace
