// The launcher's sheets as a user sees and uses them, and what they store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/input.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "padkit/launcher_dialogs.h"
#include "settings_dialog_fixture.h"
#include "toolnest_settings.h"

namespace {

using padkit_test::SettingsDialogTest;
using Lines = std::vector<std::string>;

constexpr char16_t kPrograms[] = u"\\Windows\\Start Menu\\Programs";

class LauncherDialogTest : public SettingsDialogTest {
protected:
    // The Programs folder: two programs, one in a folder beside that folder's picture.
    void programs_folder() {
        run([] {
            ce::create_directory(u"\\Windows\\Start Menu");
            ce::create_directory(kPrograms);
            ce::create_directory(std::u16string(kPrograms) + u"\\Games");
            ce::sh_create_shortcut(std::u16string(kPrograms) + u"\\Calc.lnk", u"\\Windows\\calc.exe");
            ce::sh_create_shortcut(std::u16string(kPrograms) + u"\\Games\\Solitaire.lnk", u"\\Windows\\solitare.exe");
            ce::sh_create_shortcut(std::u16string(kPrograms) + u"\\Games\\icon.lnk", u"\\Windows\\games.bmp");
            // A program whose path the launcher's fields could not hold whole.
            const std::u16string deep = std::u16string(kPrograms) + u"\\" + std::u16string(235, u'd');
            EXPECT_TRUE(ce::create_directory(deep));
            EXPECT_TRUE(ce::sh_create_shortcut(deep + u"\\Long.lnk", u"\\Windows\\calc.exe"));
        });
    }
    // The rows of the program list as the screen shows them.
    Lines rows() {
        Lines out;
        bool in_list = false;
        for (const std::string& line : screen()) {
            if (line.find(" 1133 SysListView32") != std::string::npos) {
                in_list = true;
                continue;
            }
            if (in_list && line.rfind("    ", 0) == 0)
                out.push_back(line.substr(4));
            else if (in_list)
                break;
        }
        return out;
    }
    Lines read(std::string_view what) { return padkit::read_toolnest_from_helper_process(device(), what).value(); }
    long long get_dword(const char16_t* key, const char16_t* name) {
        ce::HostScope scope(device());
        return padkit_test::get_dword(key, name);
    }
};

TEST_F(LauncherDialogTest, GeneralOptionsAndProgramsConfirmedTogether) {
    programs_folder();
    listen();
    open_dialog<padkit::LauncherSettingsSheet>();
    EXPECT_EQ(state(1126), "");
    EXPECT_EQ(state(1127), "disabled");
    EXPECT_EQ(state(1128), "disabled");
    EXPECT_EQ(state(1129), "");
    EXPECT_EQ(state(1130), "disabled");
    EXPECT_EQ(state(1131), "checked");
    check(1126, true);
    EXPECT_EQ(state(1127), "");
    check(1129, true);
    choose(1130, u"3 seconds");
    check(1132, true);
    shot("launcher_general.png");

    EXPECT_TRUE(ui_driver::choose_tab(device(), control(1125), 1));
    EXPECT_EQ(state(1126), "checked hidden");
    EXPECT_EQ(rows(), Lines{});
    click(1139);
    click(1139);  // the second pass finds every file listed already; too long a path is left out
    EXPECT_EQ(rows(), (Lines{"row 0 \"Calc\" selected", "row 1 \"Solitaire\""}));
    ok();  // on the Programs tab: both pages are confirmed
    EXPECT_EQ(notified(), (Lines{"1 0", "1 0", "3 0"}));
    EXPECT_EQ(read("launcher"), (Lines{"caption 1", "caption file ", "autorun 1", "autorun after 3000", "view 1"}));
    run([] {
        padkit::LauncherDatabase stored;
        ASSERT_EQ(stored.Count(), 2);
        EXPECT_EQ(ce::to_utf8(stored.At(1)->file()), "\\Windows\\Start Menu\\Programs\\Games\\Solitaire.lnk");
    });

    // Opened again: the same rows, each with its own picture.
    open_dialog<padkit::LauncherSettingsSheet>();
    ui_driver::choose_tab(device(), control(1125), 1);
    EXPECT_EQ(rows(), (Lines{"row 0 \"Calc\" selected", "row 1 \"Solitaire\""}));
    abandon();
}

// Turned to landscape, the sheet keeps its tab strip along its bottom, on the screen:
// the Programs tab can be tapped.
TEST_F(LauncherDialogTest, TheTabsFollowTheTurnedScreen) {
    open_dialog<padkit::LauncherSettingsSheet>();
    run([] { padkit_test::turn_screen(ce::DMDO_90); });
    shot("launcher_landscape.png");
    EXPECT_TRUE(ui_driver::choose_tab(device(), control(1125), 1));
    EXPECT_EQ(state(1126), "hidden");
    EXPECT_EQ(state(1133), "");
    run([] { padkit_test::turn_screen(ce::DMDO_0); });
    EXPECT_TRUE(ui_driver::choose_tab(device(), control(1125), 0));
    EXPECT_EQ(state(1126), "");
    abandon();
}

// Add through the file dialog, edit (OK replaces, Cancel keeps), move and delete; Up
// and Down only where a move is possible; icons stay with their rows.
TEST_F(LauncherDialogTest, ProgramsAreAddedEditedMovedAndDeleted) {
    run([] {
        ce::create_directory(u"\\My Documents");
        padkit_test::write_file(u"\\My Documents\\edit.exe", {'M', 'Z'});
        padkit_test::write_file(u"\\My Documents\\readme.txt", {'x'});
    });
    listen();
    open_export("StartLauncherApplicationListDlg");
    EXPECT_EQ(state(1125), "missing");  // the list alone, no tabs
    EXPECT_EQ(state(1137), "disabled");
    EXPECT_EQ(state(1138), "disabled");

    const auto add = [&](std::u16string_view file) {
        click(1134);
        click(1181);
        click(50005);
        ui_driver::type(device(), file);
        ui_driver::click(device(), control(ce::IDOK));
        shot("launcher_application.png");
        ui_driver::press_ok(device());
    };
    add(u"edit.exe");
    EXPECT_EQ(rows(), (Lines{"row 0 \"edit\" selected"}));
    // A file chosen, then Cancel: nothing is added.
    click(1134);
    click(1181);
    click(50005);
    ui_driver::type(device(), u"readme.txt");
    ui_driver::click(device(), control(ce::IDOK));
    click(1184);
    EXPECT_EQ(rows(), (Lines{"row 0 \"edit\" selected"}));
    EXPECT_EQ(state(1137), "disabled");  // one row: no moves
    EXPECT_EQ(state(1138), "disabled");
    add(u"readme.txt");
    EXPECT_EQ(rows(), (Lines{"row 0 \"edit\"", "row 1 \"readme\" selected"}));
    EXPECT_EQ(state(1137), "");
    EXPECT_EQ(state(1138), "disabled");

    // Cancel keeps the row; OK takes the name typed.
    click(1135);
    EXPECT_EQ(text_of(1183), "readme");
    click(1183);
    ui_driver::type(device(), u"X");
    click(1184);
    EXPECT_EQ(rows(), (Lines{"row 0 \"edit\"", "row 1 \"readme\" selected"}));
    click(1135);
    click(1183);
    ui_driver::type(device(), u" first");
    ui_driver::press_ok(device());
    EXPECT_EQ(rows(), (Lines{"row 0 \"edit\"", "row 1 \"readme first\" selected"}));

    click(1137);
    EXPECT_EQ(rows(), (Lines{"row 0 \"readme first\" selected", "row 1 \"edit\""}));
    EXPECT_EQ(state(1137), "disabled");
    EXPECT_EQ(state(1138), "");
    shot("launcher_program_list.png");
    click(1138);
    EXPECT_EQ(rows(), (Lines{"row 0 \"edit\"", "row 1 \"readme first\" selected"}));
    click(1136);
    EXPECT_EQ(rows(), (Lines{"row 0 \"edit\""}));
    add(u"readme.txt");
    ok();
    EXPECT_EQ(notified(), (Lines{"1 0", "3 0"}));
    run([] {
        padkit::LauncherDatabase stored;
        ASSERT_EQ(stored.Count(), 2);
        EXPECT_EQ(stored.At(0)->kind(), 1u);
        EXPECT_EQ(ce::to_utf8(stored.At(1)->file()), "\\My Documents\\readme.txt");
    });
    EXPECT_EQ(get_dword(padkit::kLauncherKey, u"view"), -1);  // the list alone has no options
}

// The path box takes typing (the input panel rises for it): a path typed there counts
// as one chosen with the picker, for an addition and for an edit.
TEST_F(LauncherDialogTest, APathTypedIntoItsBoxIsTaken) {
    listen();
    open_export("StartLauncherApplicationListDlg");
    click(1134);
    click(1180);
    ui_driver::type(device(), u"\\Windows\\notes.exe");
    ui_driver::press_ok(device());
    EXPECT_EQ(rows(), (Lines{"row 0 \"notes\" selected"}));

    click(1135);
    EXPECT_EQ(text_of(1180), "\\Windows\\notes.exe");
    click(1180);
    ui_driver::type(device(), u"2");
    click(1183);
    ui_driver::type(device(), u" 2");
    ui_driver::press_ok(device());
    EXPECT_EQ(rows(), (Lines{"row 0 \"notes 2\" selected"}));

    // A folder alone names no program: nothing is added.
    click(1134);
    click(1180);
    ui_driver::type(device(), u"\\Windows\\");
    ui_driver::press_ok(device());
    EXPECT_EQ(rows(), (Lines{"row 0 \"notes 2\" selected"}));
    ok();
    run([] {
        padkit::LauncherDatabase stored;
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(ce::to_utf8(stored.At(0)->file()), "\\Windows\\notes.exe2");
        EXPECT_EQ(ce::to_utf8(stored.At(0)->name()), "notes 2");
    });
}

// A name cleared away leaves no nameless row: the program is named after its file.
TEST_F(LauncherDialogTest, AClearedNameBecomesTheFilesName) {
    open_export("StartLauncherApplicationListDlg");
    click(1134);
    click(1180);
    ui_driver::type(device(), u"\\Windows\\notes.exe");
    click(1183);
    ui_driver::type(device(), u"Notes");
    ui_driver::press_ok(device());
    EXPECT_EQ(rows(), (Lines{"row 0 \"Notes\" selected"}));
    click(1135);
    click(1180);
    ui_driver::type_key(device(), ce::VK_TAB);  // on to the name, all of it selected
    ui_driver::type_key(device(), ce::VK_DELETE);
    EXPECT_EQ(text_of(1183), "");
    ui_driver::press_ok(device());
    EXPECT_EQ(rows(), (Lines{"row 0 \"notes\" selected"}));
    abandon();
}

// Closed without OK, nothing is stored or sent, and the next page starts from what is
// stored.
TEST_F(LauncherDialogTest, LeftWithoutOkNothingIsStored) {
    programs_folder();
    listen();
    open_dialog<padkit::LauncherSettingsSheet>();
    check(1126, true);
    ui_driver::choose_tab(device(), control(1125), 1);
    click(1139);
    abandon();
    open_dialog<padkit::LauncherSettingsSheet>();
    ui_driver::choose_tab(device(), control(1125), 1);
    EXPECT_EQ(rows(), Lines{});
    abandon();
    EXPECT_EQ(notified(), Lines{});
    EXPECT_EQ(get_dword(padkit::kLauncherKey, u"caption"), -1);
}

}  // namespace
