/*
 * Tests os::walk and os::find_drives on a device whose files and storage cards are set up from the
 * host. A Recorder logs each file and folder the walk reports, and it can refuse one chosen path.
 * In the walk results, a folder's matching files come by name first. Its folders then follow in
 * turn, and in a recursive walk each is followed by its own walk. Folders are reported whatever
 * the file pattern. A refusal ends the folder in which the refused entry was found, and the parent
 * carries on. Card searches are checked by their results and by the log text written during the
 * run.
 */
#include "utility/finder.h"

#include <gtest/gtest.h>

#include "ce/files.h"
#include "ce/text.h"
#include "testing/device_fixture.h"
#include "utility/log.h"
#include "utility/registry_path.h"

namespace {

// Records "F <path>" and "D <path>"; stops at the paths it is told to.
class Recorder : public os::Finder {
public:
    // The path whose visit returns false, which ends the walk of the folder that holds it.
    std::u16string stop_at;
    bool visit_file(const std::u16string& path) override { return record(u"F " + path); }
    bool visit_folder(const std::u16string& path) override { return record(u"D " + path); }

private:
    // Each entry starts with a two-character "F " or "D " prefix, which substr(2) strips before
    // the comparison.
    bool record(std::u16string entry) {
        results.push_back(entry);
        return entry.substr(2) != stop_at;
    }
};

class Walk : public kltest::DeviceTest {
protected:
    // Builds the tree on the host before any run: \T holds a.txt, b.txt, x.bin and the folders sub
    // and z, and sub holds c.txt and deeper\d.txt. b.txt is created before a.txt, yet a.txt is
    // reported first.
    Walk() {
        ce::HostScope scope(device());
        for (auto folder : {u"\\T", u"\\T\\sub", u"\\T\\sub\\deeper", u"\\T\\z"}) ce::create_directory(folder);
        for (auto file : {u"\\T\\b.txt", u"\\T\\a.txt", u"\\T\\x.bin", u"\\T\\sub\\c.txt", u"\\T\\sub\\deeper\\d.txt"})
            ce::close_handle(ce::create_file(file, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, 0));
    }
    std::vector<std::u16string> walk(std::u16string_view folder, std::u16string_view files, bool recursive,
                                     std::u16string stop_at = u"") {
        Recorder recorder;
        recorder.stop_at = stop_at;
        run([&] { os::walk(recorder, folder, files, u"*", recursive); });
        return recorder.results;
    }
};

TEST_F(Walk, FilesFirstThenEachFolderWithItsOwnWalk) {
    EXPECT_EQ(walk(u"\\T", u"*", true),
              (std::vector<std::u16string>{u"F \\T\\a.txt", u"F \\T\\b.txt", u"F \\T\\x.bin", u"D \\T\\sub",
                                           u"F \\T\\sub\\c.txt", u"D \\T\\sub\\deeper", u"F \\T\\sub\\deeper\\d.txt",
                                           u"D \\T\\z"}));
    // Not recursive, with a trailing backslash and a pattern: x.bin is left out, yet both folders
    // are still reported without being entered.
    EXPECT_EQ(walk(u"\\T\\", u"*.txt", false),
              (std::vector<std::u16string>{u"F \\T\\a.txt", u"F \\T\\b.txt", u"D \\T\\sub", u"D \\T\\z"}));
}

TEST_F(Walk, StopsEndOnlyTheirOwnFolder) {
    EXPECT_EQ(walk(u"\\T", u"*", true, u"\\T\\a.txt"), std::vector<std::u16string>{u"F \\T\\a.txt"});
    EXPECT_EQ(walk(u"\\T", u"*.txt", true, u"\\T\\sub\\c.txt"),
              (std::vector<std::u16string>{u"F \\T\\a.txt", u"F \\T\\b.txt", u"D \\T\\sub", u"F \\T\\sub\\c.txt",
                                           u"D \\T\\z"}));
    // Refusing a folder keeps it from being entered and also ends its parent's walk, so z is never
    // reached.
    EXPECT_EQ(walk(u"\\T", u"*.txt", true, u"\\T\\sub"),
              (std::vector<std::u16string>{u"F \\T\\a.txt", u"F \\T\\b.txt", u"D \\T\\sub"}));
    EXPECT_TRUE(walk(u"\\missing", u"*", true).empty());
}

class Cards : public kltest::DeviceTest {
protected:
    // The Log value is written on the host before the search, so that log_text has the text of
    // this run to read.
    std::vector<std::u16string> find_drives() {
        {
            ce::HostScope scope(device());
            os::write_registry_dword(u"HKEY_CURRENT_USER\\Software\\KORU", u"Log", 1);
        }
        Recorder recorder;
        run([&] { os::find_drives(recorder); });
        return recorder.results;
    }
    // Uses the first trace event that starts with "start "; the rest of that line, with ".txt"
    // added, is the file whose text is returned.
    std::u16string log_text() {
        ce::HostScope scope(device());
        for (const auto& line : trace_events())
            if (line.starts_with("start ")) {
                os::File file(ce::from_utf8(line.substr(6)) + u".txt", os::File::kRead);
                return liba::read_file_as_wide(file, 10000);
            }
        return u"";
    }
};

TEST_F(Cards, TheBootedDeviceHasOneCard) {
    EXPECT_EQ(find_drives(), std::vector<std::u16string>{u"D \\Storage Card"});
    EXPECT_EQ(log_text(), u"find_drives: mydoc={\\My Documents}\nreturning result={\\Storage Card}\n");
}

// After a reboot with two cards, My Documents lies on the second card. The platform still lists
// both cards, but find_drives reports only the first.
TEST_F(Cards, TheCardHoldingMyDocumentsIsSkipped) {
    config_.profile.storage_cards = {{u"Storage Card"}, {u"Storage Card2"}};
    config_.profile.my_documents = u"\\Storage Card2\\My Documents";
    reboot();
    EXPECT_EQ(find_drives(), std::vector<std::u16string>{u"D \\Storage Card"});
    EXPECT_EQ(log_text(),
              u"find_drives: mydoc={\\Storage Card2\\My Documents}\n"
              u"returning result={\\Storage Card}\n"
              u"skipping result={\\Storage Card2}\n");
    ce::HostScope scope(device());
    EXPECT_EQ(os::storage_card_names(), (std::vector<std::u16string>{u"Storage Card", u"Storage Card2"}));
}

}  // namespace
