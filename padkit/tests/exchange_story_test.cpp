// Export and import from the Buttons page in the control panel, as a user goes about
// it: the file on the storage card reached through the folder tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/standins.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "padkit/reg_file.h"
#include "padkit_fixture.h"
#include "suite/install.h"
#include "testing/device_fixture.h"

using engine::NodeHandle;

namespace {

using namespace ce;

constexpr char16_t kCard[] = u"\\Storage Card\\";
constexpr char16_t kNotesHold[] = u"SOFTWARE\\Koru\\Keyloom\\Settings\\Notes\\c1:2";
constexpr char16_t kNotesLandscapeHold[] = u"SOFTWARE\\Koru\\Keyloom\\LandscapeSettings\\Notes\\c1:2";

// Lines as a file of the exchange format: UTF-16LE, each line followed by 0D 0A but
// the last when `open_end`.
std::vector<std::uint8_t> exchange_file(std::initializer_list<std::u16string_view> lines, bool open_end = false) {
    std::vector<std::uint8_t> bytes;
    std::size_t left = lines.size();
    for (std::u16string_view line : lines) {
        for (char16_t c : line) {
            bytes.push_back(std::uint8_t(c & 0xFF));
            bytes.push_back(std::uint8_t(c >> 8));
        }
        if (--left || !open_end) bytes.insert(bytes.end(), {0x0D, 0x0A});
    }
    return bytes;
}

class ExchangeStoryTest : public kltest::StandardDeviceTest {
protected:
    ExchangeStoryTest() { suite::install(device()); }

    void open_page() {
        panel_ = device().start(standins::kControlPanelPath, u"padkit.cpl, 0, 0");
        device().wait_idle();
    }
    void ok() {
        ASSERT_TRUE(ui_driver::press_ok(device()));
        EXPECT_EQ(device().wait_process(panel_), 0u);
    }
    HWND control(int id) { return ui_driver::find_control(device(), 0, id); }
    void choose(int id, std::u16string_view what) {
        ASSERT_TRUE(ui_driver::select(device(), control(id), what)) << to_utf8(what);
    }
    void click(int id) { ASSERT_TRUE(ui_driver::click(device(), control(id))) << id; }
    // Notes' hold gets `action`, for this orientation only; `notes` is its text in the
    // combo ("*Notes" once it has settings).
    void assign_notes_hold(std::u16string_view notes, std::u16string_view action) {
        choose(1172, notes);
        choose(1174, u"Button 1 (HOLD)");
        script_answer(device(), u"KORU Keyloom", u"No");
        choose(1176, action);
    }
    // In the file dialog in front: the storage card through the folder tree.
    void go_to_card() {
        click(50007);
        ASSERT_TRUE(ui_driver::select(device(), control(50009), u"Storage Card"));
    }
    // Import from the page: the file picked on the card, then the rows it lists (none
    // when the import closed).
    std::vector<std::string> open_import(std::u16string_view file) {
        click(1178);
        go_to_card();
        EXPECT_TRUE(ui_driver::select(device(), control(50004), file)) << to_utf8(file);
        std::vector<std::string> rows;
        if (!control(1187)) return rows;  // the import closed
        for (const std::string& line : ui_driver::dump(device(), control(1187)))
            if (line.find("row ") != std::string::npos) rows.push_back(line.substr(line.find("row ")));
        return rows;
    }
    // The action kind of Notes' hold as saved; -1 when there is none.
    long long notes_hold(bool landscape = false) {
        HostScope scope(device());
        HKEY k = 0;
        if (reg_open_key_ex(HKEY_LOCAL_MACHINE, landscape ? kNotesLandscapeHold : kNotesHold, 0, &k) != ERROR_SUCCESS)
            return -1;
        DWORD value = 0, size = 4;
        const LONG read = reg_query_value_ex(k, u"action type", nullptr, reinterpret_cast<BYTE*>(&value), &size);
        reg_close_key(k);
        return read == ERROR_SUCCESS ? (long long)value : -1;
    }
    std::vector<std::uint8_t> bytes_of(std::u16string_view name) {
        HostScope scope(device());
        return padkit_test::read_file(std::u16string(kCard) + std::u16string(name));
    }
    void put(std::u16string_view name, const std::vector<std::uint8_t>& bytes) {
        HostScope scope(device());
        padkit_test::write_file(std::u16string(kCard) + std::u16string(name), bytes);
    }

    DWORD panel_ = 0;
};

TEST_F(ExchangeStoryTest, ExportToTheCardAndImportBackAfterAChange) {
    open_page();
    assign_notes_hold(u"Notes", u"<Rotate Screen>");
    click(1177);
    shot("export_from_page.png");
    ASSERT_TRUE(ui_driver::set_row_check(device(), control(1185), u"<Default>", true));
    ASSERT_TRUE(ui_driver::set_row_check(device(), control(1185), u"Notes", true));
    click(1186);
    go_to_card();
    click(50005);
    ui_driver::type(device(), u"keys");
    shot("file_dialog_save.png");
    click(IDOK);
    // Back on the page, Notes is still the one edited, and assigning goes on working.
    EXPECT_NE(ui_driver::dump(device(), control(1172)).front().find("COMBOBOX \"*Notes\""), std::string::npos);
    choose(1174, u"Button 1");
    script_answer(device(), u"KORU Keyloom", u"No");
    choose(1176, u"<Start Menu>");
    ok();
    EXPECT_EQ(notes_hold(), 19);
    {
        HostScope scope(device());
        HKEY k = 0;
        DWORD value = 0, size = 4;
        ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom\\Settings\\Notes\\c1:1", 0, &k),
                  ERROR_SUCCESS);
        reg_query_value_ex(k, u"action type", nullptr, reinterpret_cast<BYTE*>(&value), &size);
        reg_close_key(k);
        EXPECT_EQ(value, 4u);
    }
    {
        HostScope scope(device());
        const auto document = padkit::ReadRegFile(u"\\Storage Card\\keys.reg");
        const NodeHandle settings = document->OpenChild(u"Settings");
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->ChildCount(), 2u);
        EXPECT_TRUE(settings->OpenChild(u"<Default>"));
        const NodeHandle hold = settings->OpenChild(u"Notes") ? settings->OpenChild(u"Notes")->OpenChild(u"c1:2")
                                                              : NodeHandle();
        ASSERT_TRUE(hold);
        EXPECT_EQ(hold->ReadDword(u"action type"), 19u);
    }
    const auto exported = bytes_of(u"keys.reg");

    open_page();
    assign_notes_hold(u"*Notes", u"<Start Menu>");
    ok();
    EXPECT_EQ(notes_hold(), 4);

    // No keeps Notes as it is; Yes takes the file's.
    for (const auto& [answer, hold] : {std::pair{u"No", 4}, std::pair{u"Yes", 19}}) {
        SCOPED_TRACE(to_utf8(answer));
        open_page();
        EXPECT_EQ(open_import(u"keys.reg"),
                  (std::vector<std::string>{"row 0 \"<Default>\" unchecked", "row 1 \"Notes\" unchecked"}));
        ASSERT_TRUE(ui_driver::set_row_check(device(), control(1187), u"Notes", true));
        script_answer(device(), u"Warning", answer);
        click(1188);
        EXPECT_EQ(trace_events("message-box").back(),
                  "message-box \"Warning\" \"Settings for Notes already exist. Rewrite?\" 0x4 -> " + to_utf8(answer));
        // The page shows what it holds now, and goes on assigning.
        EXPECT_NE(control(1172), HWND(0));
        ok();
        EXPECT_EQ(notes_hold(), hold);
    }
    EXPECT_EQ(bytes_of(u"keys.reg"), exported);
}

// Without a stylus: the export's list has the focus, the arrows and Space check a row,
// Tab reaches Export and Enter presses it; the file is written as with taps.
TEST_F(ExchangeStoryTest, TheExportIsUsedWithKeysAlone) {
    open_page();
    click(1177);
    const auto key = [this](BYTE vk) { ui_driver::type_key(device(), vk); };
    key(VK_DOWN);
    key(VK_SPACE);
    bool checked = false;
    for (const std::string& line : ui_driver::dump(device(), control(1185)))
        checked = checked || line.find("\"<Default>\" selected checked") != std::string::npos;
    EXPECT_TRUE(checked);
    key(VK_TAB);
    key(VK_RETURN);
    go_to_card();
    click(50005);
    ui_driver::type(device(), u"keys");
    click(IDOK);
    ok();
    const std::vector<std::uint8_t> saved = bytes_of(u"keys.reg");
    const std::u16string text(reinterpret_cast<const char16_t*>(saved.data()), saved.size() / 2);
    EXPECT_NE(text.find(u"Settings\\<Default>]"), std::u16string::npos);
}

// Escape closes the export as its title bar's OK does: nothing written, the page back.
TEST_F(ExchangeStoryTest, EscapeClosesTheExport) {
    open_page();
    click(1177);
    ASSERT_TRUE(control(1185));
    ui_driver::type_key(device(), VK_ESCAPE);
    EXPECT_FALSE(control(1185));
    EXPECT_TRUE(control(1177));
}

TEST_F(ExchangeStoryTest, FilesOfOtherFormsImportWhatTheyHoldAndStayAsTheyAre) {
    const std::u16string_view root = u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru\\Keyloom]";
    const std::u16string notes = u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru\\Keyloom\\Settings\\Notes]";
    const std::u16string hold = u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru\\Keyloom\\Settings\\Notes\\c1:2]";
    const auto entry = [&](std::u16string_view version, bool open_end, std::u16string_view tree = u"Settings") {
        const auto in_tree = [&](std::u16string section) {
            return section.replace(section.find(u"Settings"), 8, tree);
        };
        return exchange_file({root, version, in_tree(notes), u"\"name\"=\"Notes\"", u"\"type\"=DWORD:1",
                              u"\"module\"=\"\\Windows\\notes.exe\"", in_tree(hold), u"\"id\"=DWORD:c1",
                              u"\"type\"=DWORD:2", u"\"name\"=\"Button 1 (HOLD)\"", u"\"action type\"=DWORD:13"},
                             open_end);
    };
    // A desktop registry export: a byte-order mark and lines ending 0D 00 0A 00.
    std::vector<std::uint8_t> desktop{0xFF, 0xFE};
    for (char16_t c :
         u"Windows Registry Editor Version 5.00\r\n\r\n" + std::u16string(notes) + u"\r\n\"name\"=\"Notes\"\r\n") {
        desktop.push_back(std::uint8_t(c & 0xFF));
        desktop.push_back(std::uint8_t(c >> 8));
    }
    struct Case {
        const char16_t* file;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> rows;
        long long hold_after;
        long long landscape_hold_after = -1;
    };
    const Case cases[] = {
        {u"desktop.reg", desktop, {}, -1},
        {u"empty.reg", {}, {}, -1},
        // Nothing is offered that the import would not take.
        {u"version2.reg", entry(u"\"Version\"=DWORD:2", false), {}, -1},
        {u"unversioned.reg", entry(u"", false), {}, -1},
        {u"open.reg", entry(u"\"Version\"=DWORD:1", true), {"row 0 \"Notes\" unchecked"}, 19},
        // Set up with the screen turned, Notes has landscape settings only.
        {u"wide.reg",
         entry(u"\"Version\"=DWORD:1", false, u"LandscapeSettings"),
         {"row 0 \"Notes\" unchecked"},
         19,
         19},
    };
    for (const Case& c : cases) put(c.file, c.bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.file));
        // A file with nothing to import says so and closes the import.
        if (c.rows.empty()) script_answer(device(), u"Warning", u"OK");
        open_page();
        EXPECT_EQ(open_import(c.file), c.rows);
        if (!c.rows.empty()) {
            ui_driver::set_row_check(device(), control(1187), u"Notes", true);
            click(1188);
        }
        ok();
        EXPECT_EQ(notes_hold(), c.hold_after);
        EXPECT_EQ(notes_hold(true), c.landscape_hold_after);
    }
    for (const Case& c : cases) EXPECT_EQ(bytes_of(c.file), c.bytes) << to_utf8(c.file);
    EXPECT_EQ(trace_events("message-box").size(), 4u);
}

}  // namespace
