/*
 * Checks the path text helpers against tables of expected results. The helpers split a path into
 * directory, file name, parent, extension and title, and they join and compare paths. They also
 * expand leading %name% macros inside a simulated device process, where the values depend on the
 * running program's own path and on folder texts kept per process. Either separator counts when
 * splitting, while joined and expanded paths come out with backslashes only.
 */
#include "utility/path_text.h"

#include <gtest/gtest.h>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "testing/device_fixture.h"

namespace {

using namespace os;

// Each row gives all six split results for one path. A path ending in a separator has an empty
// file name, and parent_directory drops one trailing separator before cutting, so "\\a\\b\\" gives
// "\\a\\" but "\\a\\b\\\\" gives "\\a\\b\\".
TEST(PathText, TakesPathsApart) {
    struct Case {
        std::u16string_view path;
        std::u16string directory, file_name, parent, extension, stripped, title;
    };
    // A dot in a folder name is not an extension, so "\\a.d\\file" has none and strips to itself;
    // in "b.tar.gz" only the last dot counts.
    const Case cases[] = {
        {u"\\a\\b.txt", u"\\a\\", u"b.txt", u"\\a\\", u"txt", u"\\a\\b", u"b"},
        {u"\\a/b.tar.gz", u"\\a/", u"b.tar.gz", u"\\a/", u"gz", u"\\a/b.tar", u"b.tar"},
        {u"\\a.d\\file", u"\\a.d\\", u"file", u"\\a.d\\", u"", u"\\a.d\\file", u"file"},
        {u"\\a\\b\\\\", u"\\a\\b\\\\", u"", u"\\a\\b\\", u"", u"\\a\\b\\\\", u""},
        {u"\\a\\b\\", u"\\a\\b\\", u"", u"\\a\\", u"", u"\\a\\b\\", u""},
        {u"name", u"", u"name", u"", u"", u"name", u"name"},
        {u"", u"", u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE wants a narrow string; narrowing each char16_t is enough for these ASCII
        // paths and labels a failure with its row.
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(path_directory(c.path), c.directory);
        EXPECT_EQ(path_file_name(c.path), c.file_name);
        EXPECT_EQ(parent_directory(c.path), c.parent);
        EXPECT_EQ(path_extension(c.path), c.extension);
        EXPECT_EQ(strip_extension(c.path), c.stripped);
        EXPECT_EQ(file_title(c.path), c.title);
    }
    // Only one separator of either kind is removed.
    EXPECT_EQ(strip_trailing_separator(u"\\a\\\\"), u"\\a\\");
    EXPECT_EQ(strip_trailing_separator(u"\\a/"), u"\\a");
    EXPECT_EQ(replace_extension(u"\\a\\b.skin", u"txt"), u"\\a\\b.txt");
    // With no extension, the new one is appended; the dot in the folder is again ignored.
    EXPECT_EQ(replace_extension(u"\\a.d\\b", u"txt"), u"\\a.d\\b.txt");
}

// join_path adds a backslash only when the directory lacks a trailing separator, and writes a
// trailing slash as a backslash. Text without a macro only has its slashes turned into
// backslashes, one for one, so "//" becomes two backslashes.
TEST(PathText, PutsPathsTogether) {
    EXPECT_EQ(join_path(u"", u"x"), u"x");
    EXPECT_EQ(join_path(u"\\a\\", u"x"), u"\\a\\x");
    EXPECT_EQ(join_path(u"\\a", u"x"), u"\\a\\x");
    EXPECT_EQ(join_path(u"\\a/", u"x"), u"\\a\\x");
    EXPECT_EQ(expand_path_macros(u"a/b\\c//d"), u"a\\b\\c\\\\d");
    // same_path ignores case, including non-ASCII letters such as É against é and Ф against ф, the
    // kind of separator and a trailing separator, but not an extra component.
    EXPECT_TRUE(same_path(u"\\Windows\\", u"/windows"));
    EXPECT_FALSE(same_path(u"\\Windows\\x", u"\\Windows"));
    EXPECT_TRUE(same_path(u"\\Caf\u00c9/\u0424", u"\\caf\u00e9\\\u0444"));
    // The match ignores case and a trailing separator and needs the whole extension after a dot; a
    // bare name equal to the extension has no extension.
    EXPECT_TRUE(has_extension(u"skin/Sample.SKIN\\", u"skin"));
    EXPECT_FALSE(has_extension(u"skin.d\\Sample", u"skin"));
    EXPECT_FALSE(has_extension(u"a.skins", u"skin"));
    EXPECT_FALSE(has_extension(u"skin", u"skin"));
    // Only a drive letter or a leading double backslash makes a path absolute; a path rooted at a
    // single backslash does not.
    EXPECT_TRUE(is_absolute_path(u"c:\\x"));
    EXPECT_TRUE(is_absolute_path(u"c:/x"));
    EXPECT_TRUE(is_absolute_path(u"\\\\server\\x"));
    EXPECT_FALSE(is_absolute_path(u"\\Windows\\x"));
}

// A folder matches only at a component boundary. Case and separator kind are ignored, and a path
// equal to the folder counts as inside, but "Storage Card2" is not inside "Storage Card".
TEST(PathText, StartsWithNeedsAWholeFolder) {
    struct Case {
        std::u16string_view path, folder;
        bool inside;
    };
    const Case cases[] = {
        {u"\\Storage Card\\My Documents", u"\\Storage Card", true},
        {u"\\storage card", u"\\Storage Card\\", true},
        {u"/Storage Card/x", u"\\Storage Card", true},
        {u"\\Storage Card2\\My Documents", u"\\Storage Card", false},
        {u"\\Storage", u"\\Storage Card", false},
        {u"\\My Documents", u"\\Storage Card", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path_starts_with(c.path, c.folder), c.inside) << std::string(c.path.begin(), c.path.end());
}

using PathMacros = kltest::DeviceTest;

// Installing a program at a known path gives the %app_*% macros something to expand to. The
// callback runs as that process and collects each expansion in order. Macros expand only at the
// start and only in lower case; elsewhere, in upper case or unterminated, they stay as written,
// though slashes are still normalised.
TEST_F(PathMacros, ExpandOnlyAtTheStart) {
    std::vector<std::u16string> seen;
    install(u"\\Program Files\\KORU\\Keyloom\\buttons.exe", [&](std::u16string_view) {
        for (std::u16string_view p :
             {u"%app_full_name%.txt", u"%app_path%/skin/alternative.skin", u"%app_name%", u"%my_documents%\\a.xml",
              u"%windows%", u"%startup%/x.lnk", u"%programs%", u"%start_menu%", u"%program_files%\\KORU",
              u"x%windows%/y", u"%WINDOWS%\\y", u"%app_path"})
            seen.push_back(expand_path_macros(p));
        return 0;
    });
    // Waiting for the process to end makes seen complete before it is compared.
    device().wait_process(device().start(u"\\Program Files\\KORU\\Keyloom\\buttons.exe"));
    const std::vector<std::u16string> expected = {
        u"\\Program Files\\KORU\\Keyloom\\buttons.exe.txt",
        u"\\Program Files\\KORU\\Keyloom\\skin\\alternative.skin",
        u"buttons.exe",
        u"\\My Documents\\a.xml",
        u"\\windows",
        u"\\Windows\\StartUp\\x.lnk",
        u"\\Windows\\Start Menu\\Programs",
        u"\\Windows\\Start Menu",
        u"\\Program Files\\KORU",
        u"x%windows%\\y",
        u"%WINDOWS%\\y",
        u"%app_path",
    };
    EXPECT_EQ(seen, expected);
}

// Each run is a separate process that reports a failed check by a distinct exit code. The first
// process edits its own folder texts: an empty startup text leaves only the separator. The second
// still sees the default, so such edits do not carry across processes.
TEST_F(PathMacros, FolderTextsArePerProcessAndMayBeReplaced) {
    EXPECT_EQ(run([] {
                  special_folder_texts().startup.clear();
                  special_folder_texts().windows = u"\\Win";
                  if (expand_path_macros(u"%startup%\\a.lnk") != u"\\a.lnk") ce::exit_process(1);
                  if (expand_path_macros(u"%windows%") != u"\\Win") ce::exit_process(2);
              }),
              0u);
    EXPECT_EQ(run([] {
                  if (expand_path_macros(u"%windows%") != u"\\windows") ce::exit_process(3);
              }),
              0u);
}

// make_directories expands the macro, accepts mixed separators and a trailing one, and creates
// every missing level. The result is checked on the host side under HostScope.
TEST_F(PathMacros, MakeDirectoriesCreatesEveryLevel) {
    run([] { make_directories(u"%my_documents%/a/b\\c\\"); });
    ce::HostScope scope(device());
    EXPECT_EQ(ce::get_file_attributes(u"\\My Documents\\a\\b\\c"), ce::FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
