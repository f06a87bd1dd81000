/*
 * Tests device path handling. normalize_device_path turns any path into a rooted,
 * backslash-separated one: forward slashes become backslashes, repeated and trailing separators
 * go, "." is dropped, and ".." removes the previous component but never climbs above the root. The
 * key form also folds case, so different spellings of one path compare equal, and the split tests
 * fix the folder and name for the root and for trailing-slash input.
 */
#include <gtest/gtest.h>

#include "ce/device_path.h"
#include "ce/text.h"

namespace {

TEST(DevicePath, Normalizes) {
    const struct {
        std::u16string_view in, out;
    } cases[] = {
        {u"", u"\\"},
        {u"\\", u"\\"},
        {u"/", u"\\"},
        {u"\\\\//", u"\\"},
        {u"\\Windows\\x.exe", u"\\Windows\\x.exe"},
        {u"my documents/./x/../a.txt", u"\\my documents\\a.txt"},
        {u"/Program Files\\\\Keyloom//skin/", u"\\Program Files\\Keyloom\\skin"},
        {u"\\a\\b\\..\\..\\c", u"\\c"},
        {u"..", u"\\"},
        {u"\\..\\..\\Windows", u"\\Windows"},
        {u"\\a\\..\\..\\b", u"\\b"},
        {u".\\a\\.", u"\\a"},
        {u"\\a\\...\\b", u"\\a\\...\\b"},  // only "." and ".." are special
        {u"\\Storage Card\\..x", u"\\Storage Card\\..x"},
        // Rooted already, but not yet in the normal form.
        {u"\\a\\.", u"\\a"},
        {u"\\a\\..", u"\\"},
        {u"\\.", u"\\"},
        {u"\\a\\b\\", u"\\a\\b"},
        {u"\\a\\\\b", u"\\a\\b"},
        {u"\\a/b", u"\\a\\b"},
        {u"\\.a\\b.", u"\\.a\\b."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ce::normalize_device_path(c.in), c.out) << ce::to_utf8(c.in);
    }
}

// Dots, separators and letter case all vanish from the key, including for É and é.
TEST(DevicePath, KeyIgnoresCaseAndSpelling) {
    EXPECT_EQ(ce::device_path_key(u"/WINDOWS/./Calendar.EXE"), u"\\windows\\calendar.exe");
    EXPECT_EQ(ce::device_path_key(u"\\My Documents\\\u00C9t\u00E9"),
              ce::device_path_key(u"my documents\\x\\..\\\u00E9T\u00C9\\"));
}

// A trailing separator is dropped before splitting, so "\Windows\" names Windows in the root, and
// the root itself has an empty name.
TEST(DevicePath, SplitsFolderAndFileName) {
    const struct {
        std::u16string_view path, folder, name;
    } cases[] = {
        {u"\\Windows\\x.exe", u"\\Windows", u"x.exe"},
        {u"\\x.exe", u"\\", u"x.exe"},
        {u"a/b/c.txt", u"\\a\\b", u"c.txt"},
        {u"\\Windows\\", u"\\", u"Windows"},
        {u"\\", u"\\", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ce::device_path_folder(c.path), c.folder) << ce::to_utf8(c.path);
        EXPECT_EQ(ce::device_path_file_name(c.path), c.name) << ce::to_utf8(c.path);
    }
}

}  // namespace
