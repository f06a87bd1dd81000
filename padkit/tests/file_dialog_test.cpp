// The applet's file dialog on the device, driven as a user would.
#include "file_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "ce/commctrl.h"
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/input.h"
#include "ce/system.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "padkit_fixture.h"

namespace {

using namespace ce;
using namespace std::string_view_literals;

TEST(FileDialogTextTest, SizesAndFolderNames) {
    const std::pair<std::uint64_t, std::u16string> sizes[] = {
        {0, u"0 B"}, {1023, u"1023 B"}, {1024, u"1 K"}, {2047, u"1 K"}, {2048, u"2 K"}, {5ull << 32, u"20971520 K"}};
    for (const auto& [size, text] : sizes) EXPECT_EQ(padkit::FileSizeText(size), text) << size;
    const std::pair<std::u16string, std::u16string> folders[] = {{u"", u"My Device"},
                                                                 {u"\\", u"My Device"},
                                                                 {u"\\Storage Card", u"Storage Card"},
                                                                 {u"\\a/b", u"b"},
                                                                 {u"\\a\\", u"My Device"}};
    for (const auto& [folder, text] : folders) EXPECT_EQ(padkit::FolderDisplayText(folder), text) << to_utf8(folder);
}

class FileDialogTest : public padkit_test::PadkitTest {
protected:
    void SetUp() override {
        HostScope scope(device());
        create_directory(u"\\Storage Card");
        create_directory(u"\\Docs");
        create_directory(u"\\Docs\\sub");
        create_directory(u"\\Docs\\z.reg");
        padkit_test::write_file(u"\\Docs\\a.txt", std::vector<std::uint8_t>(1023));
        padkit_test::write_file(u"\\Docs\\B.reg", std::vector<std::uint8_t>(1024));
        padkit_test::write_file(u"\\Docs\\c.reg", std::vector<std::uint8_t>(2047));
        padkit_test::write_file(u"\\Docs\\x.bin", std::vector<std::uint8_t>(1));
    }

    // Opens the dialog at `folder` in a process of its own with a buffer of `room`
    // characters.
    void open(std::u16string_view filters, DWORD room = MAX_PATH, std::u16string_view folder = u"\\Docs") {
        pid_ = spawn([this, filters, room, folder] {
            std::u16string buffer(room, u'\0');
            size_ = room;
            padkit::FileDialogRequest request;
            request.folder = folder;
            request.filters = filters;
            request.file = buffer.data();
            request.file_size = &size_;
            ok_ = padkit::RunFileDialog(request, true, 0);
            result_ = to_utf8(buffer.c_str());
        });
        device().wait_idle();
    }
    HWND control(int id) { return ui_driver::find_control(device(), 0, id); }
    std::vector<std::string> lines_of(int id) { return ui_driver::dump(device(), control(id)); }
    void finish() { EXPECT_EQ(device().wait_process(pid_), 0u); }

    DWORD pid_ = 0;
    DWORD size_ = 0;
    std::atomic<bool> ok_{false};
    std::string result_;
};

// The lines of the dump that start with `prefix` after their indentation.
std::vector<std::string> with(const std::vector<std::string>& lines, std::string_view prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.find_first_not_of(' ') != std::string::npos &&
            line.substr(line.find_first_not_of(' ')).starts_with(prefix))
            out.push_back(line.substr(line.find_first_not_of(' ')));
    return out;
}

constexpr std::u16string_view kFilters = u"Texts and settings\0*.txt;*.reg\0All files\0*.*\0\0"sv;

TEST_F(FileDialogTest, ListsPatternsTogetherFoldersFirstAndSavesATypedName) {
    open(kFilters);
    const auto screen = ui_driver::dump(device());
    ASSERT_FALSE(screen.empty());
    shot("file_dialog.png");
    EXPECT_NE(screen[0].find("Dialog \"Save\""), std::string::npos) << screen[0];
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"Docs\" selected"});
    // Folders only where they match; sizes below 1024 in bytes, then whole kilobytes.
    EXPECT_EQ(with(lines_of(50004), "row"), (std::vector<std::string>{
                                                "row 0 \"z.reg\" \"\" \"1/1/27\"",
                                                "row 1 \"a.txt\" \"1023 B\" \"1/1/27\"",
                                                "row 2 \"B.reg\" \"1 K\" \"1/1/27\"",
                                                "row 3 \"c.reg\" \"1 K\" \"1/1/27\"",
                                            }));
    ui_driver::select(device(), control(50006), u"All files");
    std::vector<std::string> names;
    for (const std::string& row : with(lines_of(50004), "row"))
        names.push_back(row.substr(0, row.find('"', row.find('"') + 1) + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"row 0 \"sub\"", "row 1 \"z.reg\"", "row 2 \"a.txt\"", "row 3 \"B.reg\"",
                                               "row 4 \"c.reg\"", "row 5 \"x.bin\""}));

    ui_driver::click(device(), control(IDOK));  // no name yet: the dialog stays
    ASSERT_NE(control(50004), HWND(0));
    ui_driver::click(device(), control(50005));
    ui_driver::type(device(), u"keys");
    ui_driver::click(device(), control(IDOK));
    finish();
    EXPECT_TRUE(ok_);
    EXPECT_EQ(result_, "\\Docs\\keys");
}

TEST_F(FileDialogTest, ATypedFullPathIsTakenAsItStands) {
    open(kFilters);
    ui_driver::click(device(), control(50005));
    ui_driver::type(device(), u"\\Storage Card\\keys.reg");
    ui_driver::click(device(), control(IDOK));
    finish();
    EXPECT_TRUE(ok_);
    EXPECT_EQ(result_, "\\Storage Card\\keys.reg");
}

TEST_F(FileDialogTest, TheTreeAndUpChangeTheFolder) {
    open(kFilters);
    const HWND tree = control(50009);
    ui_driver::click(device(), control(50007));
    {
        HostScope scope(device());
        EXPECT_TRUE(is_window_visible(tree));
    }
    // Every folder of the root, the one shown selected.
    const auto nodes = with(lines_of(50009), "node");
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "node \"Docs\" selected"), nodes.end());
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "node \"Storage Card\""), nodes.end());
    // A folder below another: its parent opens to show it.
    ASSERT_TRUE(ui_driver::select(device(), tree, u"Docs\\sub"));
    {
        HostScope scope(device());
        EXPECT_FALSE(is_window_visible(tree));
    }
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"sub\" selected"});
    // Shown again, the tree opens the way down to the folder and selects it.
    ui_driver::click(device(), control(50007));
    const auto again = with(lines_of(50009), "node");
    EXPECT_NE(std::find(again.begin(), again.end(), "node \"Docs\" expanded"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "node \"Docs\\sub\" selected"), again.end());
    ui_driver::click(device(), control(50008));
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"Docs\" selected"});

    ui_driver::click(device(), control(50007));
    ASSERT_TRUE(ui_driver::select(device(), tree, u"Storage Card"));
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"Storage Card\" selected"});
    EXPECT_TRUE(with(lines_of(50004), "row").empty());
    ui_driver::click(device(), control(50008));
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"My Device\" selected"});
    ui_driver::click(device(), control(IDCANCEL));
    finish();
    EXPECT_FALSE(ok_);
}

// Without a stylus: Enter in the list takes its selected file, Enter in the folder tree
// opens its selected folder.
TEST_F(FileDialogTest, TheKeyboardAloneChoosesAFolderAndAFile) {
    open(kFilters);
    const auto keys = [this](std::initializer_list<int> vks) {
        for (int vk : vks) ui_driver::type_key(device(), BYTE(vk));
    };
    keys({VK_TAB, VK_TAB});  // the path box: the tree opens with the focus
    keys({VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"sub\" selected"});
    {
        HostScope scope(device());
        EXPECT_FALSE(is_window_visible(control(50009)));
    }
    ASSERT_NE(control(50004), HWND(0));  // the dialog is still open

    ui_driver::click(device(), control(50008));
    keys({VK_TAB, VK_DOWN, VK_DOWN, VK_RETURN});  // from Up on to the list: its second row
    if (control(50004)) {
        ADD_FAILURE() << "Enter left the dialog open";
        ui_driver::click(device(), control(IDCANCEL));
    }
    finish();
    EXPECT_TRUE(ok_);
    EXPECT_EQ(result_, "\\Docs\\a.txt");
}

// Tab reaches every control in turn, the open tree taking the path box's place, so a
// keyboard reaches Save, Cancel, Up and the list; Enter on Up goes up.
TEST_F(FileDialogTest, TabReachesEveryControl) {
    open(kFilters, MAX_PATH, u"\\Docs\\sub");
    const auto focused = [this] {
        for (const std::string& line : ui_driver::dump(device()))
            if (line.ends_with(" focus") || line.find(" focus ") != std::string::npos)
                return std::stoi(line.substr(line.find(' ', line.find_first_not_of(' ')) + 1));
        return -1;
    };
    std::vector<int> walk{focused()};
    for (int i = 0; i < 7; ++i) {
        ui_driver::type_key(device(), VK_TAB);
        walk.push_back(focused());
    }
    EXPECT_EQ(walk, (std::vector<int>{50005, 50006, 50009, IDOK, IDCANCEL, 50008, 50004, 50005}));
    // Shift+Tab from the open tree goes back to the type box.
    ui_driver::type_key(device(), VK_TAB);
    ui_driver::type_key(device(), VK_TAB);
    run([] { keybd_event(VK_SHIFT, 0, 0, 0); });
    ui_driver::type_key(device(), VK_TAB);
    run([] { keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0); });
    EXPECT_EQ(focused(), 50006);
    for (int i = 0; i < 4; ++i) ui_driver::type_key(device(), VK_TAB);  // path, Save, Cancel, Up
    EXPECT_EQ(focused(), 50008);
    ui_driver::type_key(device(), VK_RETURN);
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"Docs\" selected"});
    ui_driver::click(device(), control(IDCANCEL));
    finish();
    EXPECT_FALSE(ok_);
}

// Escape on the open folder tree closes the tree only; a second Escape, the dialog.
TEST_F(FileDialogTest, EscapeClosesTheOpenTreeBeforeTheDialog) {
    open(kFilters);
    ui_driver::type_key(device(), VK_TAB);
    ui_driver::type_key(device(), VK_TAB);  // the path box: the tree opens
    {
        HostScope scope(device());
        ASSERT_TRUE(is_window_visible(control(50009)));
    }
    ui_driver::type_key(device(), VK_ESCAPE);
    ASSERT_NE(control(50004), HWND(0));  // the dialog is still open
    {
        HostScope scope(device());
        EXPECT_FALSE(is_window_visible(control(50009)));
    }
    ui_driver::type_key(device(), VK_ESCAPE);
    finish();
    EXPECT_FALSE(ok_);
}

// A starting folder given with its closing separator (as the launcher remembers one)
// is that folder: its name shows in the path box, and Up leaves it.
TEST_F(FileDialogTest, AStartingFolderEndingInASeparatorIsThatFolder) {
    open(kFilters, MAX_PATH, u"\\Docs\\");
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"Docs\" selected"});
    EXPECT_EQ(with(lines_of(50004), "row").size(), 4u);
    ui_driver::click(device(), control(50008));
    EXPECT_EQ(with(lines_of(50007), "entry"), std::vector<std::string>{"entry 0 \"My Device\" selected"});
    ui_driver::click(device(), control(IDCANCEL));
    finish();
}

TEST_F(FileDialogTest, APathLongerThanTheBufferFailsWithTheRoomItNeeds) {
    open(kFilters, 5);
    ASSERT_TRUE(ui_driver::select_row(device(), control(50004), 1));  // a.txt: its name, then OK
    finish();
    EXPECT_FALSE(ok_);
    EXPECT_EQ(size_, DWORD(std::u16string_view(u"\\Docs\\a.txt").size() + 1));
}

TEST_F(FileDialogTest, TheLabelsHoldTheirTexts) {
    open(kFilters);
    run([this] {
        for (int id : {50000, 50001, 50002}) {
            const HWND label = control(id);
            const std::u16string text = get_window_text(label);
            RECT client{};
            get_client_rect(label, &client);
            const HDC dc = get_dc(label);
            const HGDIOBJ old = select_object(dc, HGDIOBJ(send_message(label, WM_GETFONT, 0, 0)));
            SIZE size{};
            get_text_extent_point32(dc, text.c_str(), int(text.size()), &size);
            select_object(dc, old);
            release_dc(label, dc);
            EXPECT_GE(client.right, size.cx) << to_utf8(text);
        }
    });
    ui_driver::click(device(), control(IDCANCEL));
    finish();
}

TEST_F(FileDialogTest, ATurnedScreenTakesTheLandscapePlaces) {
    open(kFilters);
    run([] { padkit_test::turn_screen(DMDO_90); });
    device().wait_idle();
    EXPECT_NE(lines_of(50004).front().find(" 0,80 320x109"), std::string::npos) << lines_of(50004).front();
    EXPECT_NE(lines_of(IDOK).front().find(" 262,4 53x18"), std::string::npos) << lines_of(IDOK).front();
    // The names take the wider list's room; turned back, their upright width.
    EXPECT_EQ(with(lines_of(50004), "column 0"), std::vector<std::string>{"column 0 \"Name\" 196"});
    ui_driver::click(device(), control(50007));
    EXPECT_NE(lines_of(50009).front().find(" 39,54 245x134"), std::string::npos) << lines_of(50009).front();
    shot("file_dialog_landscape.png");
    run([] { padkit_test::turn_screen(DMDO_0); });
    device().wait_idle();
    EXPECT_EQ(with(lines_of(50004), "column 0"), std::vector<std::string>{"column 0 \"Name\" 116"});
    ui_driver::click(device(), control(IDCANCEL));
    finish();
}

// The input panel the user raised to type a name stays up over a turn, the dialog
// fitted above it.
TEST_F(FileDialogTest, ATurnKeepsTheInputPanelUp) {
    open(kFilters);
    run([] { sip_show_im(SIPF_ON); });
    run([] { padkit_test::turn_screen(DMDO_90); });
    device().wait_idle();
    run([this] {
        SIPINFO sip;
        sip.cbSize = sizeof sip;
        ASSERT_TRUE(system_parameters_info(SPI_GETSIPINFO, 0, &sip, 0));
        EXPECT_EQ(sip.fdwFlags & SIPF_ON, SIPF_ON);
        RECT dialog{};
        get_window_rect(get_parent(control(IDOK)), &dialog);
        EXPECT_LE(dialog.bottom, sip.rcSipRect.top);
    });
    ui_driver::click(device(), control(IDCANCEL));
    finish();
}

// The tree open while the screen turns takes the new screen's place at once, and still
// shows the folder chosen in it.
TEST_F(FileDialogTest, AnOpenTreeFollowsATurn) {
    {
        HostScope scope(device());
        for (char16_t c = u'A'; c <= u'J'; ++c) create_directory(u"\\F" + std::u16string(1, c));
    }
    open(kFilters, MAX_PATH, u"\\Storage Card");
    ui_driver::click(device(), control(50007));
    const std::pair<DWORD, const char*> turns[] = {{DMDO_90, " 39,54 245x134"}, {DMDO_0, " 39,54 168x214"}};
    for (const auto& [orientation, place] : turns) {
        run([orientation = orientation] { padkit_test::turn_screen(orientation); });
        device().wait_idle();
        EXPECT_NE(lines_of(50009).front().find(place), std::string::npos) << lines_of(50009).front();
        run([this] {
            const HWND tree = control(50009);
            RECT client{}, row{};
            get_client_rect(tree, &client);
            const auto selected = HTREEITEM(send_message(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            std::memcpy(static_cast<void*>(&row), &selected, sizeof selected);  // the node goes in the rectangle
            ASSERT_TRUE(send_message(tree, TVM_GETITEMRECT, TRUE, LPARAM(&row)));
            EXPECT_GE(row.top, client.top);
            EXPECT_LE(row.bottom, client.bottom);
        });
    }
    ui_driver::click(device(), control(IDCANCEL));
    finish();
}

}  // namespace
