/*
 * Checks the device's file calls on file and folder names: read-only attributes, host failures
 * reported as device errors, case-insensitive wildcard search, folder create/remove, copies, moves
 * and replacing moves, and attributes and times surviving a reboot. Each test runs its device-side
 * steps inside `run`, and checks each failing call with `get_last_error` straight after it. Names
 * are given in mixed case on purpose, so every step also checks that differently cased paths reach
 * the same entry.
 */
#include "files_fixture.h"

namespace ce::test {
namespace {

using Names = FilesTest;
using Strings = std::vector<std::string>;

TEST_F(Names, ReadOnlyIsEnforced) {
    run([&] {
        ASSERT_TRUE(put(u"\\ro.txt", "keep"));
        ASSERT_TRUE(put(u"\\other.txt", "other"));
        // Set through an upper-case spelling, so the attribute must land on the file created as
        // `\ro.txt`.
        ASSERT_TRUE(set_file_attributes(u"\\RO.TXT", FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(get_file_attributes(u"\\ro.txt"), FILE_ATTRIBUTE_READONLY);

        EXPECT_FALSE(delete_file(u"\\ro.txt"));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        // Each disposition that would open for writing is refused, even `OPEN_EXISTING`, which
        // would not change the contents.
        for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
            EXPECT_EQ(create_file(u"\\ro.txt", GENERIC_WRITE, 0, disposition, 0), INVALID_HANDLE_VALUE);
            EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED) << disposition;
        }
        EXPECT_FALSE(copy_file(u"\\other.txt", u"\\ro.txt", FALSE));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        // A plain move never replaces its target, so it fails with `ERROR_ALREADY_EXISTS` before
        // the read-only rule applies.
        EXPECT_FALSE(move_file(u"\\other.txt", u"\\ro.txt"));
        EXPECT_EQ(get_last_error(), ERROR_ALREADY_EXISTS);
        EXPECT_EQ(get(u"\\ro.txt"), "keep");  // reading is fine

        // A read-only folder cannot be removed either.
        ASSERT_TRUE(create_directory(u"\\rodir"));
        ASSERT_TRUE(set_file_attributes(u"\\rodir", FILE_ATTRIBUTE_READONLY));
        // The folder keeps its directory bit next to the read-only bit.
        EXPECT_EQ(get_file_attributes(u"\\rodir"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
        EXPECT_FALSE(remove_directory(u"\\rodir"));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);

        // Clearing the attribute is what lets the delete below succeed.
        ASSERT_TRUE(set_file_attributes(u"\\ro.txt", FILE_ATTRIBUTE_NORMAL));
        EXPECT_TRUE(delete_file(u"\\ro.txt"));
        // A new file of the same name starts without the old attributes.
        ASSERT_TRUE(put(u"\\ro.txt", "new"));
        EXPECT_EQ(get_file_attributes(u"\\ro.txt"), FILE_ATTRIBUTE_NORMAL);
    });
}

// The device takes the name, and the host refuses it; the host's refusal must come back as
// `ERROR_INVALID_NAME` from each call that creates the name.
TEST_F(Names, AFailedHostCallGivesItsReason) {
    run([&] {
        // Within the device's path limit, past what the host's file system takes in one name
        // (three bytes a character on the host).
        const std::u16string name = u"\\" + std::u16string(100, u'\u20AC');
        // 100 euro signs at three bytes each make a 300-byte name on the host.
        EXPECT_FALSE(create_directory(name));
        EXPECT_EQ(get_last_error(), ERROR_INVALID_NAME);
        ASSERT_TRUE(put(u"\\a.txt", "a"));
        EXPECT_FALSE(copy_file(u"\\a.txt", name, FALSE));
        EXPECT_EQ(get_last_error(), ERROR_INVALID_NAME);
        EXPECT_FALSE(move_file(u"\\a.txt", name));
        EXPECT_EQ(get_last_error(), ERROR_INVALID_NAME);
        // The failed copy and move left the source as it was.
        EXPECT_EQ(get(u"\\a.txt"), "a");
    });
}

// Each pattern lists the names `find` should return, with each name in the case it was created in.
// `<error N>` stands for a failed search and its error code: 2 is no match (even in the empty
// `Sub`), 3 is a missing folder, and 123 is a wildcard in a folder part.
TEST_F(Names, FindMatchesWildcardsWithoutRegardToCase) {
    struct Case {
        const char16_t* pattern;
        Strings names;
    } cases[] = {
        {u"\\Box\\*", {"a.txt", "abc.doc", "B.TXT", "noext", "Sub"}},
        {u"\\Box\\*.*", {"a.txt", "abc.doc", "B.TXT", "noext", "Sub"}},
        {u"\\box\\*.TXT", {"a.txt", "B.TXT"}},
        {u"\\Box\\?.txt", {"a.txt", "B.TXT"}},
        {u"\\Box\\A*", {"a.txt", "abc.doc"}},
        {u"\\Box\\*c*", {"abc.doc"}},
        {u"/box/noext", {"noext"}},
        {u"\\Box\\x*", {"<error 2>"}},
        {u"\\Box\\Sub\\*", {"<error 2>"}},
        {u"\\Nowhere\\*", {"<error 3>"}},
        {u"\\Bo*\\*", {"<error 123>"}},
    };
    run([&] {
        ASSERT_TRUE(create_directory(u"\\Box"));
        ASSERT_TRUE(create_directory(u"\\Box\\Sub"));
        for (auto name : {u"\\Box\\B.TXT", u"\\Box\\a.txt", u"\\Box\\abc.doc", u"\\Box\\noext"})
            ASSERT_TRUE(put(name, "x"));
        for (const auto& c : cases) EXPECT_EQ(find(c.pattern), c.names) << to_utf8(c.pattern);

        WIN32_FIND_DATA data;
        // Only `Sub` matches `S*`, and its attributes are exactly the directory bit.
        HANDLE h = find_first_file(u"\\Box\\S*", &data);
        EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_FALSE(find_next_file(h, &data));
        EXPECT_EQ(get_last_error(), ERROR_NO_MORE_FILES);
        // The first close frees the handle; closing it again fails with `ERROR_INVALID_HANDLE`.
        EXPECT_TRUE(find_close(h));
        EXPECT_FALSE(find_close(h));
        EXPECT_EQ(get_last_error(), ERROR_INVALID_HANDLE);
    });
}

TEST_F(Names, FoldersCopiesAndMoves) {
    run([&] {
        ASSERT_TRUE(create_directory(u"\\Dir"));
        // Differs from `\Dir` only in case, so it names the existing folder.
        EXPECT_FALSE(create_directory(u"\\dir"));
        EXPECT_EQ(get_last_error(), ERROR_ALREADY_EXISTS);
        EXPECT_FALSE(create_directory(u"\\No\\Dir"));
        EXPECT_EQ(get_last_error(), ERROR_PATH_NOT_FOUND);
        // A hidden file still counts as content, so the folder is not empty.
        ASSERT_TRUE(put(u"\\Dir\\hidden.txt", "h", FILE_ATTRIBUTE_HIDDEN));
        EXPECT_FALSE(remove_directory(u"\\Dir"));
        EXPECT_EQ(get_last_error(), ERROR_DIR_NOT_EMPTY);
        // `remove_directory` on a file gives `ERROR_DIRECTORY`, and `delete_file` on a folder
        // gives `ERROR_ACCESS_DENIED`.
        EXPECT_FALSE(remove_directory(u"\\Dir\\hidden.txt"));
        EXPECT_EQ(get_last_error(), ERROR_DIRECTORY);
        EXPECT_FALSE(delete_file(u"\\Dir"));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);

        // Copies keep contents and attributes; fail_if_exists is honoured.
        EXPECT_TRUE(copy_file(u"\\Dir\\hidden.txt", u"\\copy.txt", TRUE));
        EXPECT_EQ(get(u"\\copy.txt"), "h");
        EXPECT_EQ(get_file_attributes(u"\\copy.txt"), FILE_ATTRIBUTE_HIDDEN);
        // `fail_if_exists` finds `\copy.txt` even when the name is spelled `\COPY.txt`.
        EXPECT_FALSE(copy_file(u"\\Dir\\hidden.txt", u"\\COPY.txt", TRUE));
        EXPECT_EQ(get_last_error(), ERROR_FILE_EXISTS);
        EXPECT_FALSE(copy_file(u"\\missing", u"\\x", FALSE));
        EXPECT_EQ(get_last_error(), ERROR_FILE_NOT_FOUND);

        // A moved folder takes its files' attributes along; a case-only rename works.
        EXPECT_FALSE(move_file(u"\\Dir", u"\\Dir\\Inside"));
        EXPECT_TRUE(move_file(u"\\Dir", u"\\Moved"));
        EXPECT_EQ(get_file_attributes(u"\\Dir\\hidden.txt"), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(get_last_error(), ERROR_PATH_NOT_FOUND);
        EXPECT_EQ(get_file_attributes(u"\\moved\\HIDDEN.txt"), FILE_ATTRIBUTE_HIDDEN);
        // A rename that changes only case; the listing then shows the new spelling, and the
        // attributes stay.
        EXPECT_TRUE(move_file(u"\\moved\\hidden.txt", u"\\Moved\\Hidden.TXT"));
        EXPECT_EQ(find(u"\\Moved\\*"), Strings{"Hidden.TXT"});
        EXPECT_EQ(get_file_attributes(u"\\moved\\hidden.txt"), FILE_ATTRIBUTE_HIDDEN);

        // Replacing moves a file over another in one step, the old one's attributes gone;
        // never over a folder, a read-only or an open file, nor a folder over a file.
        ASSERT_TRUE(put(u"\\Moved\\new.txt", "new"));
        // The target keeps its stored name `Hidden.TXT`, takes the new contents, and loses its
        // hidden attribute.
        EXPECT_TRUE(move_file_ex(u"\\Moved\\new.txt", u"\\moved\\HIDDEN.txt", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(find(u"\\Moved\\*"), Strings{"Hidden.TXT"});
        EXPECT_EQ(get(u"\\Moved\\Hidden.TXT"), "new");
        EXPECT_EQ(get_file_attributes(u"\\Moved\\hidden.txt"), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(put(u"\\Moved\\new.txt", "newer"));
        ASSERT_TRUE(create_directory(u"\\Moved\\Sub"));
        EXPECT_FALSE(move_file_ex(u"\\Moved\\new.txt", u"\\Moved\\Sub", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(move_file_ex(u"\\Moved\\Sub", u"\\Moved\\new.txt", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        // This open handle shares only reading, so replacing the file under it fails with a
        // sharing violation.
        const HANDLE open = create_file(u"\\Moved\\hidden.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
        EXPECT_FALSE(move_file_ex(u"\\Moved\\new.txt", u"\\Moved\\hidden.txt", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(get_last_error(), ERROR_SHARING_VIOLATION);
        close_handle(open);
        ASSERT_TRUE(set_file_attributes(u"\\Moved\\hidden.txt", FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE(move_file_ex(u"\\Moved\\new.txt", u"\\Moved\\hidden.txt", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        // Each refused replace left the contents from the earlier replace.
        EXPECT_EQ(get(u"\\Moved\\hidden.txt"), "new");
        EXPECT_TRUE(delete_file(u"\\Moved\\new.txt"));
        EXPECT_TRUE(remove_directory(u"\\Moved\\Sub"));
        EXPECT_TRUE(set_file_attributes(u"\\Moved\\hidden.txt", FILE_ATTRIBUTE_NORMAL));
        EXPECT_TRUE(delete_file(u"\\Moved\\hidden.txt"));
        // An upper-case name removes `\Moved`; a second removal finds nothing and fails with
        // `ERROR_FILE_NOT_FOUND`.
        EXPECT_TRUE(remove_directory(u"\\MOVED"));
        EXPECT_FALSE(remove_directory(u"\\Moved"));
        EXPECT_EQ(get_last_error(), ERROR_FILE_NOT_FOUND);
    });
}

TEST_F(Names, AttributesAndCreationTimesSurviveAReboot) {
    // Reads the creation and last-write times of one path through a search. Each `FILETIME` is
    // joined into one 64-bit count (high word shifted left 32, then OR-ed with the low word), so
    // the pair can be compared and subtracted.
    auto times = [](std::u16string_view path) {
        WIN32_FIND_DATA data;
        EXPECT_TRUE(find_close(find_first_file(path, &data)));
        auto value = [](const FILETIME& ft) { return std::uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; };
        return std::pair(value(data.ftCreationTime), value(data.ftLastWriteTime));
    };
    std::pair<std::uint64_t, std::uint64_t> before;
    run([&] {
        ASSERT_TRUE(put(u"\\My Documents\\keep.txt", "k", FILE_ATTRIBUTE_HIDDEN));
        ce::sleep(60'000);
        ASSERT_TRUE(put(u"\\My Documents\\keep.txt", "later", FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(set_file_attributes(u"\\My Documents\\keep.txt",
                                        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
        before = times(u"\\My Documents\\keep.txt");
    });
    // Checked after `run` returns, once `before` has been filled inside it.
    EXPECT_EQ(before.second - before.first, 600'000'000u);  // written a minute after it was made
    reboot();
    run([&] {
        // After the reboot the attributes are read back through a lower-case path.
        EXPECT_EQ(get_file_attributes(u"\\my documents\\KEEP.TXT"),
                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
        // The restored read-only bit is still in force.
        EXPECT_FALSE(delete_file(u"\\My Documents\\keep.txt"));
        EXPECT_EQ(times(u"\\My Documents\\keep.txt"), before);
    });
}

}  // namespace
}  // namespace ce::test
