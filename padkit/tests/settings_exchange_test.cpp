// Export and import of button configurations, driven as a user would, from a program
// that holds the database and the catalogue as the Buttons page does.
#include "settings_exchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "padkit/reg_file.h"
#include "padkit_fixture.h"
#include "testing/device_fixture.h"

using engine::AppCatalogue;
using engine::ButtonSettingsDb;
using engine::NodeHandle;
using engine::RegDocument;
using engine::SettingsHandle;

namespace {

using namespace ce;

constexpr char16_t kKeys[] = u"\\Storage Card\\keys.reg";

TEST(WithRegExtensionTest, KeepsAnEndingInAnyCaseElseAppends) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\\a\\keys", u"\\a\\keys.reg"},         {u"\\a\\keys.REG", u"\\a\\keys.REG"},
        {u"\\a\\keys.txt", u"\\a\\keys.txt.reg"}, {u"\\a\\.reg", u"\\a\\.reg.reg"},
        {u"\\a.reg\\keys", u"\\a.reg\\keys.reg"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(padkit::WithRegExtension(path), want) << to_utf8(path);
}

// The database as a page holds it: the defaults, and Notes with settings of its own:
// every button "<None>", or with `notes_cleared` false only button 1's tap emptied;
// Calendar is picked but unchanged, a bare copy of "<Default>" with no settings of its own.
struct Page {
    ButtonSettingsDb db;
    AppCatalogue configurations{true};
    explicit Page(bool notes_cleared) {
        RegDocument empty(u"HKEY_LOCAL_MACHINE", u"SOFTWARE\\Koru\\Keyloom");
        db.Load(&empty);
        db.SelectApplication(configurations.GetByName(u"Notes"));
        if (notes_cleared)
            db.GetCurrentSettings(true)->Reset();
        else
            db.GetCurrentSettings(true)->Put({0xC1, engine::kPressTap, u"Button 1", nullptr});
        db.SelectApplication(configurations.GetByName(u"Calendar"));
    }
    bool NotesCleared() const {
        const SettingsHandle notes = db.FindByName(u"Notes", true);
        return notes && notes->IsAllNone();
    }
};

class SettingsExchangeTest : public kltest::StandardDeviceTest {
protected:
    std::vector<std::uint8_t> bytes_of(std::u16string_view path) {
        HostScope scope(device());
        return padkit_test::read_file(path);
    }
    // keys.reg as an export of a page whose Notes buttons are all "<None>".
    void write_keys() {
        run([] {
            Page page(true);
            const auto document = padkit::NewRegDocument();
            page.db.Save(document.get());
            padkit::WriteRegFile(kKeys, *document);
        });
    }
    // Runs `body` with a page in a program of its own; `after` sees the page once the
    // dialog is over.
    void open(bool notes_cleared, std::function<void(Page&, HWND*)> body, std::function<void(Page&)> after = {}) {
        pid_ = spawn([=, this] {
            Page page(notes_cleared);
            body(page, &dialog_);
            if (after) after(page);
        });
        device().wait_idle();
    }
    // The import dialog over a page with Notes' buttons set, in a program of its own;
    // whether they are cleared is kept once the import is over.
    void open_import() {
        open(
            false,
            [](Page& page, HWND* window) {
                padkit::ImportSettingsDlg dialog(0, page.db);
                dialog.DoModal(0, window);
            },
            [this](Page& page) { notes_cleared_after_ = page.NotesCleared(); });
    }
    HWND control(int id) { return ui_driver::find_control(device(), 0, id); }
    std::vector<std::string> rows(int id) {
        std::vector<std::string> out;
        for (const std::string& line : ui_driver::dump(device(), control(id)))
            if (line.find("row ") != std::string::npos) out.push_back(line.substr(line.find("row ")));
        return out;
    }
    // The names of the configurations the exchange file on the card holds.
    std::vector<std::u16string> exported() {
        HostScope scope(device());
        std::vector<std::u16string> names;
        const auto document = padkit::ReadRegFile(kKeys);
        if (const NodeHandle settings = document->OpenChild(u"Settings"))
            for (int i = 0; i < int(settings->ChildCount()); ++i) names.push_back(settings->ChildAt(i)->Name());
        return names;
    }
    // In the file dialog in front: \Storage Card through the path tree.
    void go_to_card() {
        ui_driver::click(device(), control(50007));
        ASSERT_TRUE(ui_driver::select(device(), control(50009), u"Storage Card"));
    }
    // In the file dialog in front: the export's file named `name` on \Storage Card.
    void save_on_card(std::u16string_view name) {
        go_to_card();
        ui_driver::click(device(), control(50005));
        ui_driver::type(device(), name);
        ui_driver::click(device(), control(IDOK));
    }

    DWORD pid_ = 0;
    HWND dialog_ = 0;
    std::atomic<bool> notes_cleared_after_{false};
};

TEST_F(SettingsExchangeTest, ExportWritesTheCheckedConfigurations) {
    open(true, [](Page& page, HWND* window) {
        padkit::ExportSettingsDlg dialog(0, page.db, page.configurations);
        dialog.DoModal(0, window);
    });
    // Only configurations with settings of their own are listed, unchecked.
    EXPECT_EQ(rows(padkit::IDC_EXPORT_LIST),
              (std::vector<std::string>{"row 0 \"<Default>\" unchecked", "row 1 \"Notes\" unchecked"}));
    shot("export_dialog.png");
    ASSERT_TRUE(ui_driver::set_row_check(device(), control(padkit::IDC_EXPORT_LIST), u"Notes", true));
    ui_driver::click(device(), control(padkit::IDC_EXPORT_RUN));
    save_on_card(u"keys");
    EXPECT_EQ(device().wait_process(pid_), 0u);

    EXPECT_EQ(exported(), std::vector<std::u16string>{u"Notes"});
}

TEST_F(SettingsExchangeTest, ExportInLandscapeListsConfigurationsOfEitherOrientation) {
    // Notes has portrait settings only; the screen turns before the export opens.
    open(true, [](Page& page, HWND* window) {
        padkit_test::turn_screen(DMDO_90);
        padkit::ExportSettingsDlg dialog(0, page.db, page.configurations);
        dialog.DoModal(0, window);
    });
    EXPECT_EQ(rows(padkit::IDC_EXPORT_LIST),
              (std::vector<std::string>{"row 0 \"<Default>\" unchecked", "row 1 \"Notes\" unchecked"}));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(pid_), 0u);
}

TEST_F(SettingsExchangeTest, AnExportThatCannotBeWrittenSaysSoAndLeavesTheFile) {
    write_keys();
    const auto before = bytes_of(kKeys);
    {
        HostScope scope(device());
        set_file_attributes(kKeys, FILE_ATTRIBUTE_READONLY);
    }
    script_answer(device(), std::nullopt, u"Yes");  // replace the file
    script_answer(device(), std::nullopt, u"OK");
    open(false, [](Page& page, HWND* window) {
        padkit::ExportSettingsDlg dialog(0, page.db, page.configurations);
        dialog.DoModal(0, window);
    });
    ui_driver::set_row_check(device(), control(padkit::IDC_EXPORT_LIST), u"<Default>", true);
    ui_driver::click(device(), control(padkit::IDC_EXPORT_RUN));
    save_on_card(u"KEYS.REG");
    EXPECT_EQ(device().wait_process(pid_), 0u);
    EXPECT_EQ(bytes_of(kKeys), before);
    EXPECT_EQ(trace_events("message-box").back(), "message-box \"Warning\" \"Settings were not exported.\" 0x30 -> OK");
}

// An existing file is replaced only when the user says so: No leaves it and the export
// open, Yes writes the checked configurations over it.
TEST_F(SettingsExchangeTest, AnExportAsksBeforeItReplacesAFile) {
    write_keys();
    const auto before = bytes_of(kKeys);
    open(false, [](Page& page, HWND* window) {
        padkit::ExportSettingsDlg dialog(0, page.db, page.configurations);
        dialog.DoModal(0, window);
    });
    ui_driver::set_row_check(device(), control(padkit::IDC_EXPORT_LIST), u"<Default>", true);
    for (const char16_t* answer : {u"No", u"Yes"}) {
        script_answer(device(), u"Warning", answer);
        ui_driver::click(device(), control(padkit::IDC_EXPORT_RUN));
        save_on_card(u"keys");
    }
    EXPECT_EQ(device().wait_process(pid_), 0u);
    const auto asked = trace_events("message-box");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(
        asked[0],
        "message-box \"Warning\" \"\\Storage Card\\keys.reg already exists. Do you want to replace it?\" 0x34 -> No");
    EXPECT_EQ(exported(), std::vector<std::u16string>{u"<Default>"});
    HostScope scope(device());
    EXPECT_NE(padkit_test::read_file(kKeys), before);
}

TEST_F(SettingsExchangeTest, ImportAsksBeforeItReplacesAndNeverWritesItsFile) {
    write_keys();
    const auto before = bytes_of(kKeys);
    for (const char16_t* answer : {u"No", u"Yes"}) {
        SCOPED_TRACE(to_utf8(answer));
        script_answer(device(), u"Warning", answer);
        open_import();
        // The file dialog comes first.
        go_to_card();
        ASSERT_TRUE(ui_driver::select_row(device(), control(50004), 0));
        EXPECT_EQ(rows(padkit::IDC_IMPORT_LIST),
                  (std::vector<std::string>{"row 0 \"<Default>\" unchecked", "row 1 \"Notes\" unchecked"}));
        ui_driver::set_row_check(device(), control(padkit::IDC_IMPORT_LIST), u"Notes", true);
        ui_driver::click(device(), control(padkit::IDC_IMPORT_RUN));
        EXPECT_EQ(device().wait_process(pid_), 0u);
        EXPECT_EQ(notes_cleared_after_, std::u16string_view(answer) == u"Yes");
        EXPECT_EQ(trace_events("message-box").back(),
                  "message-box \"Warning\" \"Settings for Notes already exist. Rewrite?\" 0x4 -> " + to_utf8(answer));
    }
    EXPECT_EQ(bytes_of(kKeys), before);
}

TEST_F(SettingsExchangeTest, ImportLoadsWhatItListedEvenIfTheFileGoesMeanwhile) {
    write_keys();
    script_answer(device(), u"Warning", u"Yes");
    open_import();
    go_to_card();
    ASSERT_TRUE(ui_driver::select_row(device(), control(50004), 0));
    {
        HostScope scope(device());
        ASSERT_TRUE(delete_file(kKeys));
    }
    ui_driver::set_row_check(device(), control(padkit::IDC_IMPORT_LIST), u"Notes", true);
    ui_driver::click(device(), control(padkit::IDC_IMPORT_RUN));
    EXPECT_EQ(device().wait_process(pid_), 0u);
    EXPECT_TRUE(notes_cleared_after_);
}

// A file that holds no configurations (of another program, or damaged) says so and
// closes the import, rather than showing an empty list.
TEST_F(SettingsExchangeTest, AFileWithNothingToImportSaysSo) {
    {
        HostScope scope(device());
        padkit_test::write_file(kKeys, std::vector<std::uint8_t>{'[', 0, 'x', 0, ']', 0});
    }
    script_answer(device(), u"Warning", u"OK");
    open_import();
    go_to_card();
    ASSERT_TRUE(ui_driver::select_row(device(), control(50004), 0));
    EXPECT_EQ(device().wait_process(pid_), 0u);
    EXPECT_FALSE(notes_cleared_after_);
    EXPECT_EQ(
        trace_events("message-box"),
        std::vector<std::string>{"message-box \"Warning\" \"The file holds no configurations to import.\" 0x30 -> OK"});
}

// The button with no row checked writes or takes nothing and says what to do; the
// dialog stays open for a choice.
TEST_F(SettingsExchangeTest, NothingCheckedAsksForAChoice) {
    write_keys();
    const auto before = bytes_of(kKeys);
    script_answer(device(), u"Warning", u"OK");
    open(false, [](Page& page, HWND* window) {
        padkit::ExportSettingsDlg dialog(0, page.db, page.configurations);
        dialog.DoModal(0, window);
    });
    ui_driver::click(device(), control(padkit::IDC_EXPORT_RUN));
    ASSERT_TRUE(control(padkit::IDC_EXPORT_LIST));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(pid_), 0u);

    open_import();
    go_to_card();
    ASSERT_TRUE(ui_driver::select_row(device(), control(50004), 0));
    ui_driver::click(device(), control(padkit::IDC_IMPORT_RUN));
    ASSERT_TRUE(control(padkit::IDC_IMPORT_LIST));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(pid_), 0u);
    EXPECT_FALSE(notes_cleared_after_);
    EXPECT_EQ(trace_events("message-box"), (std::vector<std::string>{
                                               "message-box \"Warning\" \"Choose configurations to export\" 0x30 -> OK",
                                               "message-box \"Warning\" \"Choose configurations to import\" 0x30 -> OK",
                                           }));
    EXPECT_EQ(bytes_of(kKeys), before);
}

TEST_F(SettingsExchangeTest, CancellingTheImportsFileDialogClosesTheImport) {
    open_import();
    ui_driver::click(device(), control(IDCANCEL));
    EXPECT_EQ(device().wait_process(pid_), 0u);
}

TEST_F(SettingsExchangeTest, HelpOpensTheToolFamilysHelpAtTheMapper) {
    open_import();
    run([this] { send_message(dialog_, WM_HELP, 0, 0); });
    device().wait_idle();
    EXPECT_EQ(trace_events("start \\Windows\\peghelp"),
              (std::vector<std::string>{"start \\Windows\\peghelp.exe file:KoruToolnest_help.htm#mapper"}));
    ui_driver::click(device(), control(IDCANCEL));
    EXPECT_EQ(device().wait_process(pid_), 0u);
}

TEST_F(SettingsExchangeTest, ATurnedScreenTakesTheLandscapePlaces) {
    open(true, [](Page& page, HWND* window) {
        padkit::ExportSettingsDlg dialog(0, page.db, page.configurations);
        dialog.DoModal(0, window);
    });
    run([] { padkit_test::turn_screen(DMDO_90); });
    device().wait_idle();
    const auto first = [&](int id) { return ui_driver::dump(device(), control(id)).front(); };
    EXPECT_NE(first(padkit::IDC_EXPORT_LIST).find(" 5,46 310x115"), std::string::npos)
        << first(padkit::IDC_EXPORT_LIST);
    EXPECT_NE(first(padkit::IDC_EXPORT_RUN).find(" 5,166 58x19"), std::string::npos) << first(padkit::IDC_EXPORT_RUN);
    shot("export_dialog_landscape.png");
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(pid_), 0u);
}

}  // namespace
