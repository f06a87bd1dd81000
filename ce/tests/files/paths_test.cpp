/*
 * Checks how device paths map to host files: case-insensitive names that keep their first
 * spelling, non-ASCII names stored as UTF-8 host names, `..` stopping at the device root, rejected
 * names and missing folders, and device calls made from a host thread. Tests run device code
 * inside `run`, then check the host tree under `host_files()` or `root()` afterwards.
 */
#include <fstream>

#include "files_fixture.h"

namespace ce::test {
namespace {

using Paths = FilesTest;

TEST_F(Paths, NamesDifferingOnlyInCaseAreOneFile) {
    run([&] {
        ASSERT_TRUE(put(u"\\My Documents\\A.txt", "first"));
        EXPECT_EQ(get(u"\\my documents\\a.TXT"), "first");
        // Forward slashes and a different case reach the same file and replace its contents, and
        // the host name stays `A.txt`.
        EXPECT_TRUE(put(u"/MY DOCUMENTS/a.txt", "second"));  // replaces, keeps the name's case
        EXPECT_EQ(get(u"\\My Documents\\A.txt"), "second");
        EXPECT_EQ(find(u"\\My Documents\\*"), std::vector<std::string>{"A.txt"});
        // `CREATE_NEW` sees the file under its other spelling.
        HANDLE h = create_file(u"\\MY DOCUMENTS\\a.txt", GENERIC_READ, 0, CREATE_NEW, 0);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(get_last_error(), ERROR_FILE_EXISTS);
    });
    EXPECT_TRUE(std::filesystem::exists(host_files() / "My Documents" / "A.txt"));
}

TEST_F(Paths, NamesBeyondAsciiAreHostNamesInUtf8) {
    run([&] {
        ASSERT_EQ(create_directory(u"\\My Documents\\Caf\u00e9 \u0444"), TRUE);
        ASSERT_TRUE(put(u"\\My Documents\\Caf\u00e9 \u0444\\\u00fcber.txt", "u"));
        // Upper-case non-ASCII letters fold to the same names too.
        EXPECT_EQ(get(u"\\my documents\\CAF\u00c9 \u0444\\\u00dcBER.TXT"), "u");
        EXPECT_EQ(get(u"/My Documents/Caf\u00e9 \u0444/\u00fcber.txt"), "u");
    });
    // The host path spells the same folder and file names in UTF-8 bytes.
    EXPECT_TRUE(std::filesystem::exists(host_files() / "My Documents" / "Caf\xc3\xa9 \xd1\x84" /
                                        "\xc3\xbc"
                                        "ber.txt"));
}

TEST_F(Paths, DotDotNeverLeavesTheDeviceRoot) {
    run([&] {
        // Relative paths, and `..` above the root, all end up in the device root.
        for (auto path :
             {u"..\\..\\..\\escape1.txt", u"/../escape2.txt", u"\\Windows\\..\\..\\..\\escape3.txt", u"escape4.txt"}) {
            EXPECT_TRUE(put(path, "x")) << to_utf8(path);
        }
        EXPECT_EQ(find(u"\\escape*"),
                  (std::vector<std::string>{"escape1.txt", "escape2.txt", "escape3.txt", "escape4.txt"}));
    });
    // None of the files appear in the host folders above the device's files.
    for (auto dir : {root(), root() / "device"})
        for (auto name : {"escape1.txt", "escape2.txt", "escape3.txt", "escape4.txt"})
            EXPECT_FALSE(std::filesystem::exists(dir / name)) << dir / name;
}

TEST_F(Paths, BadNamesAndMissingFolders) {
    struct Case {
        const char16_t* path;
        DWORD error;
    } cases[] = {
        {u"\\a<b.txt", ERROR_INVALID_NAME}, {u"\\a|b", ERROR_INVALID_NAME},
        {u"\\x*.txt", ERROR_INVALID_NAME},  {u"\\what?", ERROR_INVALID_NAME},
        {u"\\c:\\x", ERROR_INVALID_NAME},   {u"\\tab\there", ERROR_INVALID_NAME},
        {u"", ERROR_PATH_NOT_FOUND},        {u"\\nowhere\\x.txt", ERROR_PATH_NOT_FOUND},
        {u"\\", ERROR_ACCESS_DENIED},       {u"\\Windows", ERROR_ACCESS_DENIED},
    };
    run([&] {
        for (const auto& c : cases) {
            // Each bad path fails with its own error: reserved characters, wildcards, a colon and
            // a tab are invalid names; an empty or missing path is not found; the root and
            // `\Windows` refuse writing.
            EXPECT_EQ(create_file(c.path, GENERIC_WRITE, 0, OPEN_ALWAYS, 0), INVALID_HANDLE_VALUE) << to_utf8(c.path);
            EXPECT_EQ(get_last_error(), c.error) << to_utf8(c.path);
        }
        ASSERT_TRUE(put(u"\\file", "x"));  // a file is no folder
        // A file used as a folder gives `ERROR_PATH_NOT_FOUND`.
        EXPECT_EQ(create_file(u"\\file\\x", GENERIC_WRITE, 0, OPEN_ALWAYS, 0), INVALID_HANDLE_VALUE);
        EXPECT_EQ(get_last_error(), ERROR_PATH_NOT_FOUND);
    });
}

TEST_F(Paths, HostThreadsWorkInsideAHostScope) {
    // Files placed on the host under another case are found too.
    std::filesystem::create_directories(host_files() / "Windows" / "FONTS");
    std::ofstream(host_files() / "Windows" / "FONTS" / "Tahoma.TTF") << "font";
    // Lets this host thread make device calls directly, outside `run`.
    HostScope scope(device());
    // The host's `Windows/FONTS/Tahoma.TTF` is found through an all-lower-case device path.
    EXPECT_EQ(get_file_attributes(u"\\windows\\fonts\\tahoma.ttf"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(create_directory(u"\\Temp"));
    EXPECT_TRUE(copy_file(u"\\Windows\\Fonts\\tahoma.ttf", u"\\temp\\copy.ttf", TRUE));
    EXPECT_TRUE(std::filesystem::exists(host_files() / "Temp" / "copy.ttf"));
    HANDLE h = create_file(u"\\Temp\\copy.ttf", GENERIC_READ, 0, OPEN_EXISTING, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(get_file_size(h, nullptr), 4u);
    EXPECT_TRUE(close_handle(h));
}

}  // namespace
}  // namespace ce::test
