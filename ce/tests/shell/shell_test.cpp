/*
 * Tests the shell layer over the device's files. Special folders are resolved by CSIDL both as
 * paths and as item id lists, and are made again on request. Storage cards from the profile appear
 * in the root as temporary directories that cannot be removed. Shortcuts are written as a count,
 * '#' and 8-bit text, and read back with checks on buffer size, unencodable text, missing files
 * and bad format. A table then checks the shortcut parser on raw bytes.
 */
#include <fstream>

#include "ce/shell.h"
#include "files/files_fixture.h"
#include "files/shortcut.h"

namespace ce::test {
namespace {

using Shell = FilesTest;

TEST_F(Shell, SpecialFoldersAndStorageCardsExistAtBoot) {
    struct Case {
        int csidl;
        const char16_t* path;
    } cases[] = {
        {CSIDL_PERSONAL, u"\\My Documents"},    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
        {CSIDL_STARTUP, u"\\Windows\\StartUp"}, {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
        {CSIDL_WINDOWS, u"\\Windows"},          {CSIDL_PROGRAM_FILES, u"\\Program Files"},
    };
    run([&] {
        for (const auto& c : cases) {
            char16_t path[MAX_PATH];
            // FALSE asks for the path without making the folder.
            ASSERT_TRUE(sh_get_special_folder_path(0, path, c.csidl, FALSE));
            EXPECT_EQ(std::u16string(path), c.path);
            EXPECT_EQ(get_file_attributes(path), FILE_ATTRIBUTE_DIRECTORY) << to_utf8(path);
            // The same folder through an item id list.
            ITEMIDLIST* list = nullptr;
            ASSERT_EQ(sh_get_special_folder_location(0, c.csidl, &list), 0);
            char16_t again[MAX_PATH];
            EXPECT_TRUE(sh_get_path_from_id_list(list, again));
            EXPECT_EQ(std::u16string(again), c.path);
            sh_free(list);
        }
        ITEMIDLIST* none = nullptr;
        // 99 is not one of the folders, so the call fails and the list stays null.
        EXPECT_NE(sh_get_special_folder_location(0, 99, &none), 0);
        EXPECT_EQ(none, nullptr);
        // A card is a directory with the temporary bit set, and it cannot be removed.
        EXPECT_EQ(get_file_attributes(u"\\Storage Card"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY);
        EXPECT_FALSE(remove_directory(u"\\Storage Card"));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(sh_get_special_folder_path(99), u"");

        // Made again on request once removed.
        ASSERT_TRUE(remove_directory(u"\\Windows\\StartUp"));
        // TRUE makes the folder again before returning its path.
        EXPECT_EQ(sh_get_special_folder_path(CSIDL_STARTUP, TRUE), u"\\Windows\\StartUp");
        EXPECT_EQ(get_file_attributes(u"\\Windows\\StartUp"), FILE_ATTRIBUTE_DIRECTORY);
    });
}

TEST_F(Shell, AnotherCardFromTheProfileShowsInTheRoot) {
    config_.profile.storage_cards = {{u"Storage Card"}, {u"SD Card"}};
    reboot();
    run([&] {
        WIN32_FIND_DATA data;
        HANDLE h = find_first_file(u"\\*", &data);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::vector<std::string> cards;
        do {
            // Keeps only entries whose attributes are exactly those of a card.
            if (data.dwFileAttributes == (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY))
                cards.push_back(to_utf8(data.cFileName));
        } while (find_next_file(h, &data));
        find_close(h);
        EXPECT_EQ(cards, (std::vector<std::string>{"SD Card", "Storage Card"}));
    });
}

TEST_F(Shell, ShortcutsRoundTrip) {
    const std::u16string target = u"\"\\Program Files\\Koru\\caf\u00e9.exe\" \"My Macro\" -play";
    run([&] {
        ASSERT_TRUE(sh_create_shortcut(u"\\Windows\\StartUp\\macro.lnk", target));
        // The path is looked up in another case and still finds the shortcut.
        EXPECT_EQ(sh_get_shortcut_target(u"\\windows\\startup\\MACRO.LNK"), target);
        char16_t small[10];
        // A 10-unit buffer is too small: the call fails with ERROR_INSUFFICIENT_BUFFER and leaves
        // an empty string.
        EXPECT_FALSE(sh_get_shortcut_target(u"\\Windows\\StartUp\\macro.lnk", small, 10));
        EXPECT_EQ(get_last_error(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(small[0], 0);
        char16_t exact[64];
        // A buffer of the target's length plus one, for the terminator, is enough.
        EXPECT_TRUE(sh_get_shortcut_target(u"\\Windows\\StartUp\\macro.lnk", exact, int(target.size() + 1)));
        EXPECT_EQ(std::u16string(exact), target);

        // An existing shortcut is not overwritten.
        EXPECT_FALSE(sh_create_shortcut(u"\\Windows\\StartUp\\macro.lnk", u"\\other.exe"));
        EXPECT_EQ(get_last_error(), ERROR_FILE_EXISTS);
        EXPECT_EQ(sh_get_shortcut_target(u"\\Windows\\StartUp\\macro.lnk"), target);
        // The 8-bit text cannot hold this target: refused rather than written wrong.
        EXPECT_FALSE(sh_create_shortcut(u"\\Windows\\cyr.lnk", u"\\\u0444.exe"));
        EXPECT_EQ(get_last_error(), ERROR_NO_UNICODE_TRANSLATION);
        EXPECT_EQ(get_file_attributes(u"\\Windows\\cyr.lnk"), INVALID_FILE_ATTRIBUTES);

        EXPECT_EQ(sh_get_shortcut_target(u"\\Windows\\none.lnk"), u"");
        EXPECT_EQ(get_last_error(), ERROR_FILE_NOT_FOUND);
        ASSERT_TRUE(put(u"\\Windows\\bad.lnk", "not a shortcut"));
        EXPECT_EQ(sh_get_shortcut_target(u"\\Windows\\bad.lnk"), u"");
        EXPECT_EQ(get_last_error(), ERROR_BAD_FORMAT);
    });
    std::ifstream in(host_files() / "Windows" / "StartUp" / "macro.lnk", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The count 47 is the target's length in characters, and é is stored as the single byte 0xE9.
    EXPECT_EQ(bytes, "47#\"\\Program Files\\Koru\\caf\xe9.exe\" \"My Macro\" -play");
}

// The count limits the target, text stops at a 0 byte, and a count beyond the text (even a huge
// one) takes all of it. A missing or non-numeric count, or a missing '#', gives no target.
TEST(ShortcutText, ParsesTheCountedForm) {
    struct Case {
        std::string bytes;
        std::optional<std::u16string> target;
    } cases[] = {
        {"23#\"\\Windows\\solitare.exe\"", u"\"\\Windows\\solitare.exe\""},
        {"23#\"\\Windows\\solitare.exe\"\r\n", u"\"\\Windows\\solitare.exe\""},  // count drops the line end
        {"22#:MSNOTETAKE?", u":MSNOTETAKE?"},                                    // count beyond the text: all of it
        {std::string("9#\\x.exe\0junk", 13), u"\\x.exe"},
        {"0#", u""},
        {"99999999999999999999#\\a", u"\\a"},
        {"#\\a", std::nullopt},
        {"12", std::nullopt},
        {"1a#x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(files::parse_shortcut(c.bytes), c.target) << c.bytes;
}

}  // namespace
}  // namespace ce::test
